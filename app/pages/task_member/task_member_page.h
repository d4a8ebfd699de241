// The task team page ("我的团队 (n)"): a card per member (avatar or first character, name,
// mobile; a tap picks it), the card "添加成员", and the red "删除 (n)" that removes the picked
// members after a confirmation. Owned by the route "/task_member"; works on its Task_memberLogic.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;
class Task_memberLogic;

class Task_memberPage : public QWidget {
    Q_OBJECT
public:
    explicit Task_memberPage(QWidget* parent = nullptr);

    Task_memberLogic* logic() const { return m_logic; }
    QString title() const;
    QList<QWidget*> cards() const { return m_cards; }
    QWidget* addCard() const { return m_addCard; }
    QPushButton* deleteButton() const { return m_delete; }

private:
    void rebuild();
    QWidget* makeCard(int index);
    void confirmRemoval();

    Task_memberLogic* m_logic;
    QLabel* m_title;
    QVBoxLayout* m_rows;
    QList<QWidget*> m_cards;
    QWidget* m_addCard = nullptr;
    QPushButton* m_delete;
};
