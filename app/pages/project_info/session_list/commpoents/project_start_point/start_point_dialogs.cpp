/*
 * Provides the dialogs around the start-point form: the template list with its editor, the AI
 * assist notice and the template name prompt. Each one acts through the page's controller and
 * keeps no form data of its own. The list view redraws from the controller's rows whenever the
 * list's box is updated. Dialog builders hold the controller by QPointer because it can go away
 * before they or their buttons run.
 */
#include "pages/project_info/session_list/commpoents/project_start_point/start_point_dialogs.h"

#include "components/common/elided_label.h"
#include "components/common/layout_utils.h"
#include "components/line_icons/line_icons.h"
#include "framework/overlay.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "pages/project_info/session_list/commpoents/project_model_edit/model_edit_page.h"
#include "pages/project_info/session_list/commpoents/project_start_point/dialog_frame.h"
#include "pages/project_info/session_list/commpoents/project_start_point/start_point_controller.h"
#include "utils/dialogs/confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Tolerates any row: one that is not an object takes end() instead of find(), and a missing or
// non-string value gives an empty string.
QString templateText(const Json& row, const char* key)
{
    const auto it = row.is_object() ? row.find(key) : row.end();
    return it != row.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Copies the ids and the row, so the editor's builder needs neither the controller nor the list,
// whose rows may be replaced meanwhile.
void openTemplateEdit(StartPointController& controller, const Json& row)
{
    const QString project = controller.projectId;
    const QString session = controller.sessionId;
    Router::instance().dialog(
        [project, session, row] {
            return dialog_frame::framed(QStringLiteral("模板编辑"), new ModelEditPage(project, session, row));
        },
        {.name = QStringLiteral("templateEdit")});
}

} // namespace

// Keeps a reference to the controller, which must therefore outlive the view.
TemplateListView::TemplateListView(StartPointController& controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("templateList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("templateScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    m_rows = new QVBoxLayout(content);
    m_rows->setSpacing(6);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);
    // Reaching the bottom asks for the next page. With a maximum of 320 only the value 320 does
    // so; the test for more than 0 excludes a list too short to scroll, where value and maximum
    // are both 0. Repeated events during a load are ignored by nextModelPage.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, scroll](int value) {
        if (value > 0 && value == scroll->verticalScrollBar()->maximum())
            m_controller.nextModelPage();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    auto* choose = new QPushButton(QStringLiteral("选择"), this);
    choose->setObjectName(QStringLiteral("useTemplate"));
    connect(cancel, &QPushButton::clicked, this, [] { Router::instance().back(); });
    // The inner lambda is a coroutine, so the controller is passed as a parameter, which lives in
    // the coroutine's frame. A capture would die with the temporary lambda at the first wait.
    connect(choose, &QPushButton::clicked, this, [this] {
        // Cancelled over a filled form, the list stays open.
        [](QPointer<StartPointController> controller) -> QCoro::Task<void> {
            if (controller && co_await controller->useCurModelAsked())
                Router::instance().back();
        }(&m_controller);
    });
    buttons->addWidget(cancel);
    buttons->addWidget(choose);
    column->addLayout(buttons);

    m_controller.watch(this, QStringLiteral("modelListBox"), [this] { rebuildRows(); });
    // The first build is explicit because openTemplateList changes the list before this view
    // exists to watch it.
    rebuildRows();
}

// Rebuilds the whole column from the controller's state, so selection, deletion and paging need no
// separate handling of single rows.
void TemplateListView::rebuildRows()
{
    clearLayoutDetached(m_rows);
    const std::string selected = templateText(m_controller.selectedModel, "id").toStdString();
    // An empty selection must match nothing; without that test, rows lacking an id would all be
    // highlighted.
    for (const auto& row : m_controller.modelRows)
        m_rows->addWidget(templateRow(row, !selected.empty() && templateText(row, "id").toStdString() == selected));
    if (m_controller.listLoading) {
        auto* loading = new PlainLabel(QStringLiteral("加载中..."));
        loading->setObjectName(QStringLiteral("templateLoading"));
        loading->setAlignment(Qt::AlignCenter);
        // The first page's notice is pushed 250 px down into the empty area, while a later page's
        // sits 10 px under the rows.
        loading->setContentsMargins(0, m_controller.modelRows.empty() ? 250 : 10, 0, 0);
        m_rows->addWidget(loading);
    }
    // The stretch goes in last on each rebuild and keeps a short list at the top.
    m_rows->addStretch(1);
}

// The row is itself a button with two smaller buttons inside. Those take their own clicks, so
// editing or deleting does not also select the row.
QWidget* TemplateListView::templateRow(const Json& row, bool selected)
{
    auto* item = new QPushButton;
    item->setObjectName(QStringLiteral("templateRow"));
    item->setMinimumHeight(44);
    item->setStyleSheet(selected
            ? QStringLiteral(
                "QPushButton{background:#257CFF;color:white;border:none;border-radius:8px;text-align:left;}")
            : QStringLiteral("QPushButton{border:1px solid #E3E6EE;border-radius:8px;text-align:left;}"));
    auto* line = new QHBoxLayout(item);
    auto* name = new ElidedLabel(templateText(row, "m_name"), item);
    name->setObjectName(QStringLiteral("templateName"));
    if (selected)
        name->setColor(Qt::white);
    line->addWidget(name, 1);
    auto* edit = new QPushButton(QStringLiteral("✎"), item);
    edit->setObjectName(QStringLiteral("editTemplate"));
    edit->setFlat(true);
    auto* remove
        = new QPushButton(LineIcons::icon(LineIcons::Kind::Delete, QColor(0xF0, 0x41, 0x41), 16), QString(), item);
    remove->setObjectName(QStringLiteral("deleteTemplate"));
    remove->setFlat(true);
    line->addWidget(edit);
    line->addWidget(remove);
    // The row is captured by copy, since modelRows can grow or be replaced while this button
    // exists.
    connect(item, &QPushButton::clicked, this, [this, row] { m_controller.selectModel(row); });
    connect(edit, &QPushButton::clicked, this, [this, row] { openTemplateEdit(m_controller, row); });
    connect(remove, &QPushButton::clicked, this, [this, id = templateText(row, "id")] { m_controller.delModel(id); });
    return item;
}

namespace start_point_dialogs {

// Clearing must come first: getModelList returns at once while a load is marked as running or the
// list has ended. The request starts before the dialog is built, so the view can open with the
// loading notice.
void openTemplateList(StartPointController& controller)
{
    controller.clearModelList();
    controller.getModelList();
    QPointer<StartPointController> guard(&controller);
    Router::instance().dialog(
        [guard]() -> QWidget* {
            // The builder has to return a widget, so an empty one stands in when the controller is
            // already gone.
            if (!guard)
                return new QWidget;
            return dialog_frame::framed(QStringLiteral("模板列表"), new TemplateListView(*guard));
        },
        {.name = QStringLiteral("templateList")});
}

// Needs a target before it offers generation. The notice has no cancel button, and only confirming
// starts the generation.
void openAiAssist(StartPointController& controller)
{
    if (controller.target.isEmpty()) {
        Overlay::instance().showToast(QStringLiteral("请输入目标设定"));
        return;
    }
    QPointer<StartPointController> guard(&controller);
    Router::instance().dialog(
        [guard] {
            return showConfirm({.title = QStringLiteral("AI辅助"),
                .content = QStringLiteral("此内容由AI辅助生成，需自行编辑调整。"),
                .noCancel = true,
                .onConfirm = [guard] {
                    // The notice is closed before generation starts, and the controller is tested
                    // again because it may have gone while the notice was open.
                    Router::instance().back();
                    if (guard)
                        guard->analysisCreate();
                }});
        },
        {.name = QStringLiteral("aiAssist")});
}

// Applies the same checks in the same order as form_check::complete, without the name, because the
// name is entered in this dialog.
void openTemplateName(StartPointController& controller)
{
    const auto refuse = [](const char* text) { Overlay::instance().showToast(QString::fromUtf8(text)); };
    if (controller.target.isEmpty())
        return refuse("请输入目标设定");
    if (controller.analysis.isEmpty())
        return refuse("请输入处理框架");
    if (controller.bg().size() == 0)
        return refuse("背景信息最少添加一条");
    QPointer<StartPointController> guard(&controller);
    Router::instance().dialog(
        [guard] {
            auto* box = new QWidget;
            box->setObjectName(QStringLiteral("templateNameDialog"));
            box->setAutoFillBackground(true);
            auto* column = new QVBoxLayout(box);
            auto* title = new PlainLabel(QStringLiteral("模版名称"), box);
            title->setStyleSheet(QStringLiteral("font-size:16px;font-weight:bold;"));
            column->addWidget(title);
            auto* field = new QLineEdit(box);
            field->setObjectName(QStringLiteral("templateNameField"));
            field->setPlaceholderText(QStringLiteral("请输入"));
            // The text is set before textChanged is connected, so prefilling does not write back
            // to the controller.
            if (guard)
                field->setText(guard->templateName);
            // Each edit goes straight to the controller, so saveToModel finds the name there.
            // Cancelling keeps what was typed, and it is offered again until the form is reset or
            // a template replaces the name.
            QObject::connect(field, &QLineEdit::textChanged, box, [guard](const QString& text) {
                if (guard)
                    guard->templateName = text;
            });
            column->addWidget(field);
            auto* buttons = new QHBoxLayout;
            buttons->addStretch(1);
            auto* cancel = new QPushButton(QStringLiteral("取消"), box);
            auto* save = new QPushButton(QStringLiteral("保存"), box);
            save->setObjectName(QStringLiteral("saveTemplateName"));
            buttons->addWidget(cancel);
            buttons->addWidget(save);
            column->addLayout(buttons);
            QObject::connect(cancel, &QPushButton::clicked, box, [] { Router::instance().back(); });
            QObject::connect(save, &QPushButton::clicked, box, [guard] {
                [](QPointer<StartPointController> controller) -> QCoro::Task<void> {
                    // The dialog closes only after a successful save; on failure it stays open
                    // with the name for another try.
                    if (controller && co_await controller->saveToModel())
                        Router::instance().back();
                }(guard);
            });
            return box;
        },
        {.name = QStringLiteral("templateName"), .width = 400});
}

} // namespace start_point_dialogs
