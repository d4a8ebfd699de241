// One role's model picker of the model settings: its label, and a drop-down face showing the
// chosen model's name (or "请选择模型"), a chevron and a help icon with the role's tooltip. The
// face is tinted while the pointer rests on it; a click opens the menu of every model (none with
// an empty list), the role's own model checked. Owned by ModelsSetPage.
#pragma once

#include <QToolButton>
#include <QWidget>

class ModelsSetLogic;
class ElidedLabel;

class RolePicker : public QWidget {
    Q_OBJECT
public:
    RolePicker(ModelsSetLogic* logic, int role, QWidget* parent = nullptr);

    // Takes the logic's current list, role and hover flag.
    void refresh();
    QToolButton* face() const { return m_face; }
    // The text the face shows.
    QString choiceText() const;
    // Fills the menu from the logic's list (when it opens).
    void fillMenu();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ModelsSetLogic* m_logic;
    int m_role;
    QToolButton* m_face;
    ElidedLabel* m_choice;
};
