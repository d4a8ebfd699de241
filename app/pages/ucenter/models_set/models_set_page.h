// The AI model settings page ("/models_set"): the model cards, the pickers of the eight roles and
// "添加模型"; blocked with a notice until the setting has loaded. Registers its ModelsSetLogic;
// owned by the router.
#pragma once

#include <QWidget>

class ModelsSetLogic;
class QLabel;
class QPushButton;
class QVBoxLayout;
class RolePicker;

class ModelsSetPage : public QWidget {
    Q_OBJECT
public:
    explicit ModelsSetPage(QWidget* parent = nullptr);

    ModelsSetLogic* logic() const { return m_logic; }
    RolePicker* picker(int role) const { return m_pickers[role]; }
    QPushButton* addButton() const { return m_add; }
    QLabel* notice() const { return m_notice; }
    // The cards, in list order.
    QList<QWidget*> cards() const;

private:
    void rebuild();
    QWidget* buildModelItem(int index);

    ModelsSetLogic* m_logic;
    QLabel* m_notice;
    QWidget* m_body;
    QVBoxLayout* m_cards;
    RolePicker* m_pickers[8] = {};
    QPushButton* m_add;
};
