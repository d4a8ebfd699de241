// The KAG password dialogs ("请输入管理密码", "请输入知识库密码"): one hidden entry with an eye
// icon that shows or hides it, "取消" and "确认". "确认" runs the dialog's check; the dialog closes
// only when the check succeeded. Every dialog starts hidden and its text goes with it. Also the
// management gate and the two checks, which store the server's grants.
#pragma once

#include <QCoroTask>
#include <QWidget>
#include <functional>

class QAction;
class QLineEdit;

class KagPasswordDialog : public QWidget {
    Q_OBJECT
public:
    // Checks the typed text; true when a grant came back.
    using Check = std::function<QCoro::Task<bool>(QString password)>;

    KagPasswordDialog(const QString& title, Check check, QWidget* parent = nullptr);
    ~KagPasswordDialog() override;

    QLineEdit* entry() const { return m_entry; }
    QAction* eye() const { return m_eye; }
    bool hidden() const { return m_hidden; }
    // Flips between hidden and shown text.
    void passwordShowChanged();
    // Runs the check on the typed text.
    void confirm();

signals:
    void verified();
    void closeRequested();

private:
    Check m_check;
    QLineEdit* m_entry;
    QAction* m_eye;
    bool m_hidden = true;
    bool m_checking = false;
};

namespace kag_password {

// Shows "正在验证密码...", sends the MD5 of `password` as typed; stores and answers the grant, or
// shows "密码错误，请重新输入" and answers the empty text.
QCoro::Task<QString> verifyKAGPwd(QString password);
QCoro::Task<QString> verifyKAGkgPwd(QString baseId, QString password);

// True at once while a management grant is held; else opens "请输入管理密码" and answers whether
// its check succeeded.
QCoro::Task<bool> managementGate();
// Opens "请输入知识库密码" for the base; the grant issued, or the empty text when it was closed.
QCoro::Task<QString> askBasePassword(QString baseId);

} // namespace kag_password
