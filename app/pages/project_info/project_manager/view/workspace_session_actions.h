// The workspace header's session actions: collect / uncollect, the rename dialog, the delete
// confirmation and the way back to the session list. Free functions over the page's controller.
#pragma once

#include <QCoroTask>
#include <QWidget>

class ProjectManagerController;
class QLineEdit;

namespace workspace_session {

// Flips the session's collect flag ("收藏成功" / "取消收藏") and reloads the session.
QCoro::Task<void> collecSession(ProjectManagerController& controller);
// Deletes the session behind "删除中..." ("删除成功"); true when the server took it.
QCoro::Task<bool> delSession(ProjectManagerController& controller);
// "重命名聊天": "保存" sends the name whole and closes on success.
QCoro::Task<void> renameDialog(ProjectManagerController& controller);
// "确定要删除该会话？": on success back to the session list.
QCoro::Task<void> deleteDialog(ProjectManagerController& controller);
// Reloads the session list (when its page is open) with the workspace's `pin` and goes back one
// route; `withDrawer` (a tap on the project title): the list's drawer shows when pinned.
void backToSessionList(ProjectManagerController& controller, bool withDrawer = false);

} // namespace workspace_session

// The rename dialog's content: "重命名聊天", the name field, "取消" and "保存".
class RenameSessionDialog : public QWidget {
    Q_OBJECT
public:
    explicit RenameSessionDialog(const QString& name, QWidget* parent = nullptr);
    QLineEdit* field() const { return m_field; }

signals:
    void saveRequested(const QString& name);
    void cancelRequested();

private:
    QLineEdit* m_field;
};
