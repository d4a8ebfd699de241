// The system settings page ("/system_set"): switches for the IM preferences and the dark mode,
// the administrator entries (each behind the password dialog) and the account cancellation. Back
// replaces the stack with a fresh "/app_main". Registers its SystemSetLogic; owned by the router.
#pragma once

#include <QWidget>

class IosSwitch;
class SystemSetLogic;
class QVBoxLayout;

class SystemSetPage : public QWidget {
    Q_OBJECT
public:
    explicit SystemSetPage(QWidget* parent = nullptr);

    SystemSetLogic* logic() const { return m_logic; }
    // The switch of the row titled `title` ("添加好友", "铃声", "震动", "黑夜模式").
    IosSwitch* toggle(const QString& title) const;
    // The row titled `title`.
    QWidget* row(const QString& title) const;

private:
    QWidget* buildListItem(const QString& title, QWidget* trailing, std::function<void()> onTap);
    void refreshSwitches();

    SystemSetLogic* m_logic;
    QList<QWidget*> m_rows;
};
