/*
 * Builds the organisation page's dialogs, opens them through the Router and connects their buttons
 * to the page logic. The actions list waits for the index that a tapped entry passes to back(),
 * then opens the name dialog or the delete confirmation for that department. Confirming starts a
 * coroutine of the logic, and the dialog closes once that coroutine ends, whatever its result. A
 * dialog can outlive the logic, so the callbacks hold it through a QPointer. Departments and posts
 * are passed on by id, not by address.
 */
#include "pages/organizational_management/department_dialogs.h"

#include "common/theme/dark_theme_provider.h"
#include "framework/overlay.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "pages/organizational_management/organizational_management_logic.h"
#include "pages/ucenter/dialog_buttons.h"
#include "utils/dialogs/confirm_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using DepartmentAction = QCoro::Task<void> (*)(QPointer<OrganizationalManagementLogic>, QString, QString);

// The step of a dialog whose page has gone.
QCoro::Task<void> nothingToDo()
{
    // Gives the callers' conditional expressions a second branch of the same task type, so
    // closeDialogAfter has something to await and still closes the dialog when the logic is gone.
    co_return;
}

// Closes the dialog on top once `step` is done, whatever its outcome.
QCoro::Task<void> closeDialogAfter(QCoro::Task<void> step)
{
    // `step` is taken by value, so the task lives in this coroutine's frame until it has finished.
    // The callers drop the task returned here; the coroutine runs on without it.
    co_await std::move(step);
    // Tested after the await, because the dialog may have been closed while the request was
    // running.
    if (Router::instance().isDialogOpen())
        Router::instance().back();
}

// The name dialog: title, one line of at most 500 characters, "取消" and "确定". An empty name
// shows "部门名称不能为空" and keeps the dialog open.
void openDepartmentNameDialog(const QString& title, const QString& prefill, std::function<void()> onCancel,
    std::function<QCoro::Task<void>(QString)> onConfirm)
{
    Router::instance().dialog(
        [title, prefill, onCancel, onConfirm] {
            // The colours are written into the style sheets when the dialog is built, so an open
            // dialog keeps them if the theme changes.
            const ThemeData& theme = currentTheme();
            auto* content = new QWidget;
            content->setObjectName(QStringLiteral("departmentNameDialog"));
            auto* column = new QVBoxLayout(content);
            auto* heading = plainLabel(title);
            heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: %1;")
                                       .arg(theme.colorScheme.onSurface.name()));
            auto* field = new QLineEdit(prefill);
            field->setObjectName(QStringLiteral("departmentNameField"));
            field->setPlaceholderText(QStringLiteral("请输入"));
            // QLineEdit also cuts text it already holds, so a longer prefill is shortened here.
            field->setMaxLength(500);
            field->setStyleSheet(QStringLiteral("QLineEdit { padding: 8px; border: 1px solid #C8CCD4; "
                                                "border-radius: 6px; color: %1; background: transparent; }")
                                     .arg(theme.colorScheme.onSurface.name()));
            column->addWidget(field);
            const DialogButtons buttons = dialogButtonRow(QStringLiteral("确定"), 16);
            buttons.cancel->setObjectName(QStringLiteral("departmentCancel"));
            buttons.confirm->setObjectName(QStringLiteral("departmentConfirm"));
            // `content` is the context object of both connections. It also owns `field` through
            // its layout, so neither handler can run after the field is deleted.
            QObject::connect(buttons.cancel, &QPushButton::clicked, content, [onCancel] {
                onCancel();
                Router::instance().back();
            });
            QObject::connect(buttons.confirm, &QPushButton::clicked, content, [field, onConfirm] {
                const QString text = field->text();
                if (text.isEmpty()) {
                    Overlay::instance().showToast(QStringLiteral("部门名称不能为空"));
                    return;
                }
                // The dialog stays up while the request runs and then closes, even if the server
                // refused the name.
                closeDialogAfter(onConfirm(text));
            });
            // The buttons come from the footer row, whose confirm handler can return without
            // closing; that is how an empty name keeps the dialog open.
            return showConfirm({.titleWidget = heading,
                .contentWidget = content,
                .footerWidget = buttons.row,
                .noCancel = true,
                .noConfirm = true});
        },
        {.name = QStringLiteral("department_name_dialog"), .barrierDismissible = false, .width = 400});
}

// A "提示" confirmation with "取消" and "确定"; "确定" runs `onConfirm` and closes after it.
void openOrganisationConfirm(const QString& content, std::function<QCoro::Task<void>()> onConfirm)
{
    // Both callbacks close the dialog themselves: cancel at once, confirm only after the awaited
    // task has ended.
    Router::instance().dialog(
        [content, onConfirm] {
            return showConfirm({.title = QStringLiteral("提示"),
                .content = content,
                .onCancel = [] { Router::instance().back(); },
                .onConfirm = [onConfirm] { closeDialogAfter(onConfirm()); }});
        },
        {.name = QStringLiteral("organisation_confirm"), .barrierDismissible = false});
}

// The parameters are taken by value because the coroutine is suspended while the list is open;
// references to the caller's arguments could dangle by then.
QCoro::Task<void> chooseDepartmentAction(QPointer<OrganizationalManagementLogic> logic, QString nodeId)
{
    // The position of an entry is the value the dialog returns, so this order must match the
    // switch below. An entry without a case of its own would fall to the default, which is
    // deletion.
    const QStringList entries{QStringLiteral("编辑部门"), QStringLiteral("添加子部门"), QStringLiteral("删除部门")};
    const DialogOptions actionsDialog{.name = QStringLiteral("department_actions")};
    // Built before the co_await: g++ 12 destroys a lambda's captures twice when the lambda is a
    // temporary of the awaited expression.
    const auto actionsList = [entries] {
        auto* list = new QWidget;
        list->setObjectName(QStringLiteral("departmentActions"));
        list->setFixedWidth(240);
        auto* column = new QVBoxLayout(list);
        for (int index = 0; index < entries.size(); ++index) {
            auto* entry = new QPushButton(entries[index]);
            entry->setFlat(true);
            entry->setCursor(Qt::PointingHandCursor);
            entry->setStyleSheet(QStringLiteral("QPushButton { padding: 12px; font-size: 16px; color: %1; "
                                                "text-align: left; border: none; }")
                                     .arg(currentTheme().colorScheme.onSurface.name()));
            // back(index) closes the list and hands the index to the coroutine waiting below: the
            // second entry gives 1 and leads to the add dialog.
            QObject::connect(entry, &QPushButton::clicked, list, [index] { Router::instance().back(index); });
            column->addWidget(entry);
        }
        return showConfirm({.contentWidget = list, .noCancel = true, .noConfirm = true});
    };
    const QVariant chosen = co_await Router::instance().dialog(actionsList, actionsDialog);
    // Without the isValid() test, a list closed without a choice would open the rename dialog,
    // since toInt() turns an invalid QVariant into 0.
    if (!logic || !chosen.isValid())
        co_return;
    // Looked up only after the wait: a reload of the departments frees the old nodes, so a pointer
    // taken earlier could dangle.
    TreeNode* node = ListToTreeUtil::find(logic->departmentTree, nodeId);
    if (!node)
        co_return;
    switch (chosen.toInt()) {
    case 0:
        showEditDepartmentDialog(logic, nodeId, node->name);
        break;
    case 1:
        showAddDepartmentDialog(logic, nodeId);
        break;
    default:
        showDeleteConfirmDialog(logic, nodeId);
    }
}

} // namespace

void showDepartmentActions(OrganizationalManagementLogic* logic, const QString& nodeId)
{
    // The raw pointer becomes a QPointer in this call, and the id is copied into the coroutine.
    chooseDepartmentAction(logic, nodeId);
}

void showAddDepartmentDialog(OrganizationalManagementLogic* logic, const QString& parentId)
{
    QPointer guard = logic;
    openDepartmentNameDialog(
        QStringLiteral("添加子部门"), QString(), [] {},
        [guard, parentId](QString name) -> QCoro::Task<void> {
            // Whether the logic still exists is decided at the click, not when the dialog opens.
            return guard ? guard->addSubDepartment(parentId, std::move(name)) : nothingToDo();
        });
}

void showEditDepartmentDialog(OrganizationalManagementLogic* logic, const QString& nodeId, const QString& name)
{
    QPointer guard = logic;
    // Cancelling a rename shows a toast; the add dialog passes an empty callback instead.
    openDepartmentNameDialog(
        QStringLiteral("部门名称"), name, [] { Overlay::instance().showToast(QStringLiteral("取消")); },
        [guard, nodeId](QString text) -> QCoro::Task<void> {
            return guard ? guard->renameDepartment(nodeId, std::move(text)) : nothingToDo();
        });
}

void showDeleteConfirmDialog(OrganizationalManagementLogic* logic, const QString& nodeId)
{
    QPointer guard = logic;
    // The id is copied into the lambda, because the caller's reference need not last until the
    // user confirms.
    openOrganisationConfirm(QStringLiteral("确定要删除该部门吗？"),
        [guard, nodeId]() -> QCoro::Task<void> { return guard ? guard->removeDepartment(nodeId) : nothingToDo(); });
}

void showDeleteExecutiveDialog(OrganizationalManagementLogic* logic, const QString& postId)
{
    QPointer guard = logic;
    openOrganisationConfirm(QStringLiteral("确定要删除该职位吗？"),
        [guard, postId]() -> QCoro::Task<void> { return guard ? guard->removeExecutive(postId) : nothingToDo(); });
}
