/*
 * Carries a header action from the tap through its dialog, the server request and the toast, to
 * the controller's reload or the route change. The request coroutines hold the controller through
 * a QPointer, because the page can close while a request is awaited. deleteDialog() builds on
 * delSession() and then backToSessionList(), while the rename dialog just emits signals and leaves
 * sending and closing to renameDialog().
 */
#include "pages/project_info/project_manager/view/workspace_session_actions.h"

#include "framework/overlay.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/project_info/project_manager/project_manager_controller.h"
#include "pages/project_info/session_list/session_list_controller.h"
#include "services/project_material_api.h"
#include "utils/dialogs/confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

RenameSessionDialog::RenameSessionDialog(const QString& name, QWidget* parent)
    : QWidget(parent)
    , m_field(new QLineEdit(name, this))
{
    setObjectName(QStringLiteral("renameSessionDialog"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    auto* title = new PlainLabel(QStringLiteral("重命名聊天"), this);
    title->setStyleSheet(QStringLiteral("font-size: 20px;"));
    column->addWidget(title);
    m_field->setPlaceholderText(QStringLiteral("请输入"));
    column->addWidget(m_field);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    auto* save = new QPushButton(QStringLiteral("保存"), this);
    save->setFixedHeight(36);
    cancel->setFixedHeight(36);
    row->addWidget(cancel);
    row->addWidget(save);
    column->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, &RenameSessionDialog::cancelRequested);
    // The text is read at the click and passed on untrimmed; the dialog stays open until its
    // receiver goes back.
    connect(save, &QPushButton::clicked, this, [this] { emit saveRequested(m_field->text()); });
}

namespace workspace_session {

QCoro::Task<void> collecSession(ProjectManagerController& controller)
{
    QPointer<ProjectManagerController> alive(&controller);
    // Read before the request, so that body and toast describe the same flip: collect 1 sends 0
    // and shows "取消收藏", collect 0 sends 1 and shows "收藏成功".
    const bool collected = controller.session.collect != 0;
    Json body = Json::object();
    body["project_p_id"] = controller.session.id.toStdString();
    body["collect"] = collected ? 0 : 1;
    bool ok = false;
    try {
        ok = co_await ProjectMaterialAPI::collecSession(std::move(body));
    } catch (const std::exception&) {
        co_return; // the failure was shown where requests fail
    }
    // The controller may be gone after the await, so it must be tested before getSessionInfo() is
    // called on it.
    if (!ok || !alive)
        co_return;
    Overlay::instance().showToast(collected ? QStringLiteral("取消收藏") : QStringLiteral("收藏成功"));
    co_await controller.getSessionInfo();
}

QCoro::Task<bool> delSession(ProjectManagerController& controller)
{
    QPointer<ProjectManagerController> alive(&controller);
    Json body = Json::object();
    body["id"] = controller.session.id.toStdString();
    Overlay::instance().showLoading(QStringLiteral("删除中..."), Overlay::Mask::Dark);
    bool ok = false;
    try {
        ok = co_await ProjectMaterialAPI::delSession(std::move(body));
    } catch (const std::exception&) {
        // A failure falls through instead of returning, because the loading mask below has to be
        // dismissed on either outcome.
        ok = false;
    }
    Overlay::instance().dismiss();
    if (ok)
        Overlay::instance().showToast(QStringLiteral("删除成功"));
    if (alive)
        controller.update();
    co_return ok;
}

QCoro::Task<void> renameDialog(ProjectManagerController& controller)
{
    QPointer<ProjectManagerController> alive(&controller);
    const QString name = controller.session.name;
    // Named before the co_await (see deleteDialog).
    const auto build = [alive, name] {
        auto* dialog = new RenameSessionDialog(name);
        QObject::connect(dialog, &RenameSessionDialog::cancelRequested, dialog, [] { Router::instance().back(); });
        QObject::connect(dialog, &RenameSessionDialog::saveRequested, dialog,
            [alive, dialog = QPointer<RenameSessionDialog>(dialog)](const QString& newName) {
                if (!alive)
                    return;
                // The coroutine gets its values as parameters, which are copied into its frame.
                // Captures would live in this temporary closure and be gone once the statement
                // ends, while the request is still awaited.
                [](QPointer<ProjectManagerController> controller, QPointer<RenameSessionDialog> dialog,
                    QString newName) -> QCoro::Task<void> {
                    const bool ok = co_await controller->updateSessionName(newName, QStringLiteral("all"));
                    // If the dialog was closed during the request, going back here would leave
                    // some other route, hence the test of its pointer.
                    if (ok && dialog)
                        Router::instance().back();
                }(alive, dialog, newName);
            });
        return dialog;
    };
    co_await Router::instance().dialog(build, {.width = 464});
}

QCoro::Task<void> deleteDialog(ProjectManagerController& controller)
{
    QPointer<ProjectManagerController> alive(&controller);
    // Named before the co_await: g++ 12 destroys the captures of a lambda that is a temporary of
    // the awaited expression twice.
    const auto confirm = [alive] {
        return showConfirm({.title = QStringLiteral("提示"),
            .content = QStringLiteral("确定要删除该会话？"),
            .onCancel = [] { Router::instance().back(); },
            .onConfirm =
                [alive] {
                    if (!alive)
                        return;
                    [](QPointer<ProjectManagerController> controller) -> QCoro::Task<void> {
                        // The controller was tested just before the call, so it can be
                        // dereferenced here; after the await it has to be tested again.
                        const bool ok = co_await delSession(*controller);
                        // Runs on failure too. After a success backToSessionList() goes back once
                        // more, so the order is first the confirmation, then the workspace.
                        Router::instance().back(); // the confirmation
                        if (ok && controller)
                            backToSessionList(*controller);
                    }(alive);
                }});
    };
    co_await Router::instance().dialog(confirm, {.name = QStringLiteral("deleteSession"), .barrierDismissible = false});
}

void backToSessionList(ProjectManagerController& controller, bool withDrawer)
{
    // Without an open list there is nothing to reload and just the route changes. The fields are
    // set before pageInit() starts the reload, and without `withDrawer` showDrawer keeps its
    // value.
    if (auto* sessions = Registry::instance().find<SessionListController>()) {
        sessions->pin = controller.pin;
        if (withDrawer)
            sessions->showDrawer = controller.pin;
        sessions->pageInit();
    }
    Router::instance().back();
}

} // namespace workspace_session
