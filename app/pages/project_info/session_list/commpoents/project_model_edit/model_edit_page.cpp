/*
 * Builds the edit form for one template and keeps its widgets and the controller in step. Typing
 * goes from a widget straight into the controller's field; refresh() carries values the other way
 * when the controller reports an update, and rebuildItems() redraws the background cards when the
 * items change. The controller does the saving, and only its success leads out of the dialog.
 */
#include "pages/project_info/session_list/commpoents/project_model_edit/model_edit_page.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/edit_line_height.h"
#include "components/common/flow_layout.h"
#include "components/common/resizable_text_field.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/project_info/session_list/commpoents/project_model_edit/model_edit_controller.h"
#include "pages/project_info/session_list/commpoents/project_start_point/bg_item_card.h"
#include "pages/project_info/session_list/commpoents/project_start_point/form_section.h"
#include "pages/project_info/session_list/commpoents/project_start_point/start_point_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Writes only a text that differs, because setPlainText() resets the cursor and the undo history.
// The blocker keeps textChanged from sending the text back to the controller.
void syncEditField(QPlainTextEdit* field, const QString& text)
{
    if (field->toPlainText() == text)
        return;
    const QSignalBlocker quiet(field);
    field->setPlainText(text);
}

} // namespace

ModelEditPage::ModelEditPage(const QString& projectId, const QString& sessionId, const Json& row, QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().put(std::make_unique<ModelEditController>()))
{
    Q_UNUSED(projectId)
    setObjectName(QStringLiteral("modelEditPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* sections = new QVBoxLayout(content);

    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("templateNameEdit"));
    m_name->setPlaceholderText(QStringLiteral("请输入"));
    // The text is stored without update(), so a keystroke does not set off a refresh of the whole
    // form.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) { m_controller->mName = text; });
    sections->addWidget(form_section::card(QStringLiteral("模板名称"), nullptr, QString(), m_name));

    m_target = new QPlainTextEdit;
    m_target->setObjectName(QStringLiteral("templateTargetEdit"));
    m_target->setPlaceholderText(QStringLiteral("请描述您的项目目标..."));
    m_target->setFixedHeight(editLinesHeight(m_target->font(), 4) + 14);
    connect(m_target, &QPlainTextEdit::textChanged, this, [this] { m_controller->target = m_target->toPlainText(); });
    sections->addWidget(form_section::card(
        QStringLiteral("目标设定"), nullptr, QStringLiteral("明确项目的核心目标和期望达成的效果"), m_target));

    auto* note = new PlainLabel(QStringLiteral("(资料字数不超过30000字，请自行整理)"));
    note->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(currentTheme().secondaryTextColor.name()));
    m_items = new QWidget;
    m_itemsFlow = new FlowLayout(m_items);
    sections->addWidget(form_section::card(
        QStringLiteral("背景信息"), note, QStringLiteral("收集项目相关的政策、决策和经验信息"), m_items));

    ResizableTextField::Options options;
    options.hint = QStringLiteral("系统生成的处理框架将显示在这里...");
    options.textColor = currentTheme().colorScheme.onSurface;
    m_frame = new ResizableTextField(options);
    m_frame->editor()->setObjectName(QStringLiteral("templateFrameEdit"));
    connect(m_frame->editor(), &QPlainTextEdit::textChanged, this,
        [this] { m_controller->analysis = m_frame->editor()->toPlainText(); });
    sections->addWidget(form_section::card(QStringLiteral("处理框架"), nullptr,
        QStringLiteral("系统将根据你的关键要求或专业思维来进行问题处理"), m_frame));
    sections->addStretch(1);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* reset = new QPushButton(QStringLiteral("重置"), this);
    reset->setObjectName(QStringLiteral("templateReset"));
    auto* save = new QPushButton(QStringLiteral("保存模板"), this);
    save->setObjectName(QStringLiteral("templateSave"));
    buttons->addWidget(reset);
    buttons->addWidget(save);
    column->addLayout(buttons);
    connect(reset, &QPushButton::clicked, this, [this] { m_controller->resetForm(); });
    connect(save, &QPushButton::clicked, this, &ModelEditPage::save);

    // Watching starts before the form is filled, so later changes from either side are seen from
    // the first one on. sessionId goes in separately because neither resetForm() nor initData()
    // sets it, yet the save request carries it.
    m_controller->watch(this, [this] { refresh(); });
    connect(&m_controller->bg(), &BgItems::changed, this, &ModelEditPage::rebuildItems);
    m_controller->sessionId = sessionId;
    m_controller->resetForm();
    m_controller->initData(row);
    // These two calls bring the widgets up to date however the notifications above were delivered.
    refresh();
    rebuildItems();
}

void ModelEditPage::refresh()
{
    if (m_name->text() != m_controller->mName) {
        const QSignalBlocker quiet(m_name);
        m_name->setText(m_controller->mName);
    }
    syncEditField(m_target, m_controller->target);
    syncEditField(m_frame->editor(), m_controller->analysis);
}

void ModelEditPage::rebuildItems()
{
    // The empty function keeps the knowledge picker off these cards: actionRow() adds that cell
    // only when a callback is set.
    fillBgItemCards(m_itemsFlow, m_items, m_controller->bg(), {});
}

// The coroutine gets the controller as a parameter, which is copied into its frame; a capture
// would live in the temporary lambda and be gone after the first suspension. The page itself is
// not used inside, since it may be closed while the request runs.
void ModelEditPage::save()
{
    [](QPointer<ModelEditController> controller) -> QCoro::Task<void> {
        // False stands for an incomplete form, a failed save or a controller destroyed meanwhile;
        // in each case the dialog is left alone.
        if (!controller || !co_await controller->saveToModel())
            co_return;
        Router::instance().back();
        // Without a registered start-point controller there is no list to reload, and the save
        // still counts.
        if (auto* form = Registry::instance().find<StartPointController>()) {
            form->clearModelList();
            form->getModelList();
        }
    }(m_controller);
}
