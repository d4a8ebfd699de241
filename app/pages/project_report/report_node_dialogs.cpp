/*
 * Lets the user add, rename or delete an outline node through dialogs opened on the router. The
 * name dialog writes each edit straight into the logic's text for its kind, and pressing submit
 * starts a coroutine that calls the matching save, which takes no arguments and so depends on that
 * text being current. After the save, the dialog is closed by its route name, and only if it is
 * still on top. Deletion uses a plain confirmation that closes first and then starts the delete.
 * Guarded pointers carry the dialog and the logic across the waits, since either may be gone by
 * then.
 */
#include "pages/project_report/report_node_dialogs.h"

#include "framework/plain_label.h"
#include "framework/router.h"
#include "pages/project_report/project_report_logic.h"
#include "pages/project_report/report_palette.h"
#include "utils/dialogs/confirm_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Enter in the name field does not submit.
class NodeNameField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Both the main Enter key and the keypad one are caught. Accepting the event keeps it from
        // travelling on to the parent widgets, and QLineEdit does not see it, so returnPressed is
        // not emitted.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

// The guarded pointers are taken by value so that they live in the coroutine's frame; references
// to the caller's temporaries would dangle after the first wait.
QCoro::Task<void> submitNodeDialog(QPointer<ReportNodeDialog> dialog, QPointer<ProjectReportLogic> logic, bool add)
{
    if (!logic)
        co_return;
    bool saved = false;
    if (add)
        saved = co_await logic->addReportNode();
    else
        saved = co_await logic->editReportNode();
    // The stack is read after the save, as the user may have closed the dialog or opened another
    // meanwhile. Without the name test, back() would then leave the wrong page.
    const QStringList stack = Router::instance().stack();
    const QString name = add ? QStringLiteral("reportNodeAdd") : QStringLiteral("reportNodeEdit");
    if (saved && dialog && !stack.isEmpty() && stack.last() == name)
        Router::instance().back();
    // Also reached after a refused save, so the user can correct the name and press again.
    if (dialog)
        dialog->submitButton()->setEnabled(true);
}

} // namespace

ReportNodeDialog::ReportNodeDialog(ProjectReportLogic& logic, Kind kind, QWidget* parent)
    : QWidget(parent)
    , m_logic(logic)
    , m_kind(kind)
{
    const ReportPalette palette = ReportPalette::current();
    setObjectName(QStringLiteral("reportNodeDialog"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#reportNodeDialog { background: %1; border-radius: 10px; }").arg(palette.dialog.name()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    auto* title = plainLabel(kind == Kind::Add ? QStringLiteral("添加名称") : QStringLiteral("编辑节点名称"), this);
    title->setObjectName(QStringLiteral("reportNodeDialogTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setFixedHeight(40);
    title->setStyleSheet(QStringLiteral("font-size: 16px; color: %1;").arg(palette.text.name()));
    layout->addWidget(title);
    m_name = new NodeNameField(this);
    m_name->setObjectName(QStringLiteral("reportNodeName"));
    m_name->setPlaceholderText(QStringLiteral("请输入节点名称"));
    // Set before textChanged is connected, so filling the field does not trigger a write back to
    // the logic.
    m_name->setText(kind == Kind::Add ? logic.addNodeText : logic.editNodeText);
    m_name->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(255, 255, 255, 25); border: 1px solid %1;"
                                         " border-radius: 10px; padding: 6px 10px; color: %2; }")
                              .arg(palette.divider.name(), palette.text.name()));
    // This is the only route by which the typed name reaches the save.
    connect(m_name, &QLineEdit::textChanged, this,
        [this](const QString& text) { (m_kind == Kind::Add ? m_logic.addNodeText : m_logic.editNodeText) = text; });
    layout->addWidget(m_name, 1);
    m_submit = new QPushButton(QStringLiteral("提交"), this);
    m_submit->setObjectName(QStringLiteral("reportNodeSubmit"));
    m_submit->setCursor(Qt::PointingHandCursor);
    m_submit->setStyleSheet(QStringLiteral("QPushButton { background: #257CFF; color: white; font-weight: bold;"
                                           " font-size: 16px; border: none; border-radius: 10px; padding: 8px; }"));
    connect(m_submit, &QPushButton::clicked, this, &ReportNodeDialog::submit);
    layout->addWidget(m_submit);
}

// The returned task is dropped on purpose: a QCoro task starts at once and runs to its end without
// being awaited.
void ReportNodeDialog::submit()
{
    m_submit->setEnabled(false); // one save per press
    submitNodeDialog(QPointer(this), QPointer(&m_logic), m_kind == Kind::Add);
}

namespace report_node_dialogs {

// The route name must equal the one submitNodeDialog() compares with, or the dialog stays open
// after a successful save. The same holds for openEdit().
void openAdd(ProjectReportLogic& logic)
{
    Router::instance().dialog([&logic] { return new ReportNodeDialog(logic, ReportNodeDialog::Kind::Add); },
        {.name = QStringLiteral("reportNodeAdd"), .width = 400, .height = 200});
}

// The caller puts the current name into editNodeText beforehand, because the dialog's constructor
// reads it from there.
void openEdit(ProjectReportLogic& logic)
{
    Router::instance().dialog([&logic] { return new ReportNodeDialog(logic, ReportNodeDialog::Kind::Edit); },
        {.name = QStringLiteral("reportNodeEdit"), .width = 400, .height = 200});
}

void openDelete(ProjectReportLogic& logic)
{
    QPointer<ProjectReportLogic> owner(&logic);
    Router::instance().dialog(
        [owner] {
            return showConfirm({.title = QStringLiteral("提示"),
                .content = QStringLiteral("确认删除!"),
                .onCancel = [] { Router::instance().back(); },
                .onConfirm =
                    [owner] {
                        // Closes the confirmation before the delete starts, so back() removes this
                        // dialog and not something opened by the delete.
                        Router::instance().back();
                        if (owner)
                            owner->delReportNode();
                    }});
        },
        {.name = QStringLiteral("reportNodeDelete")});
}

} // namespace report_node_dialogs
