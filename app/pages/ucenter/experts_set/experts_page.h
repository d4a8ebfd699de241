// The shared page of the expert pages: the title bar, the expert cards (knowledge base, edit,
// delete) in a list that asks for the next page at its very end, and the add button. Without a
// grant (my experts) it lists read-only. Each route's page derives from it with its logic.
#pragma once

#include <QWidget>

class ExpertsLogic;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class ExpertsPage : public QWidget {
    Q_OBJECT
public:
    ExpertsLogic* logic() const { return m_logic; }
    QScrollArea* list() const { return m_list; }
    QPushButton* addButton() const { return m_add; }
    // The cards, in list order.
    QList<QWidget*> cards() const;

protected:
    explicit ExpertsPage(ExpertsLogic* logic, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* buildExpertItem(int index);

    ExpertsLogic* m_logic;
    QScrollArea* m_list;
    QVBoxLayout* m_cards;
    QPushButton* m_add;
};
