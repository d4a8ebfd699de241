// The administrator password dialog of the system settings: the title "请输入管理密码", the
// password field with its eye, and "取消" / "确认". "确认" checks the password and, on a grant,
// closes the dialog and opens `route` with {"power_uuid"}. The typed text goes when the dialog
// closes, however it closes.
#pragma once

#include <QString>

class SystemSetLogic;

// Shows the dialog for `route`.
void showAdminPasswordDialog(SystemSetLogic* logic, const QString& route);
