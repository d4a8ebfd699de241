// The password change page ("/pwd_set"): three password fields with their eyes and "保存更改".
// Reads the route's PwdSetLogic; owned by the router.
#pragma once

#include <QWidget>

class PwdSetLogic;
class QLineEdit;
class QPushButton;

class PwdSetPage : public QWidget {
    Q_OBJECT
public:
    explicit PwdSetPage(QWidget* parent = nullptr);

    PwdSetLogic* logic() const { return m_logic; }
    // The fields, top to bottom: old, new, repeated.
    QLineEdit* field(int index) const { return m_fields[index]; }
    QPushButton* saveButton() const { return m_save; }

private:
    void refresh();

    PwdSetLogic* m_logic;
    QLineEdit* m_fields[3] = {};
    QPushButton* m_save;
};
