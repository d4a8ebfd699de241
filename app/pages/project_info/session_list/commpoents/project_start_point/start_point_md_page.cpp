/*
 * Builds a scrolling form of three cards above a row of buttons and keeps it in step with its
 * controller. Typing goes to the controller through the text fields' change signals, and
 * controller updates come back through refresh(), which writes a field only when its text differs,
 * so the two directions do not chase each other. The background items have a change signal of
 * their own and are redrawn separately. The widgets must exist before the page subscribes to the
 * controller. Starting and choosing a model run as coroutines that hold a guarded pointer to the
 * controller, since it may be gone when they resume.
 */
#include "pages/project_info/session_list/commpoents/project_start_point/start_point_md_page.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/edit_line_height.h"
#include "components/common/flow_layout.h"
#include "components/common/resizable_text_field.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/project_info/session_list/commpoents/project_kg_select/kg_select_md_page.h"
#include "pages/project_info/session_list/commpoents/project_start_point/bg_item_card.h"
#include "pages/project_info/session_list/commpoents/project_start_point/form_section.h"
#include "pages/project_info/session_list/commpoents/project_start_point/start_point_controller.h"
#include "pages/project_info/session_list/commpoents/project_start_point/start_point_dialogs.h"
#include "widgets/progress_ring.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kTargetMaxLines = 4;

// The name becomes the object name. A null parent is fine for a button that a card or layout
// adopts afterwards.
QPushButton* startPointButton(const QString& text, const QString& name, bool primary, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(32);
    button->setStyleSheet(primary ? QStringLiteral("QPushButton{background:#257CFF;color:white;border:none;"
                                                   "border-radius:6px;padding:0 16px;}")
                                  : QStringLiteral("QPushButton{border:1px solid #C5CAD6;border-radius:6px;"
                                                   "padding:0 16px;background:transparent;}"));
    return button;
}

// Replaces the field's text when it differs (a change typed there is already the same).
void syncField(QPlainTextEdit* field, const QString& text)
{
    // Leaving an equal text alone keeps the cursor and undo history while the user types, because
    // each keystroke can come back here through refresh().
    if (field->toPlainText() == text)
        return;
    // Without the blocker, setPlainText() would emit textChanged and send the controller's own
    // text back to it.
    const QSignalBlocker quiet(field);
    field->setPlainText(text);
    // setPlainText() puts the cursor at the start; moving it to the end lets typing continue after
    // the new text.
    field->moveCursor(QTextCursor::End);
}

} // namespace

StartPointMdPage::StartPointMdPage(
    const QString& projectId, const QString& sessionId, const QString& reportId, const QString& model, QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().put(std::make_unique<StartPointController>()))
{
    setObjectName(QStringLiteral("startPointMdPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_form = new QScrollArea(this);
    m_form->setObjectName(QStringLiteral("startPointForm"));
    m_form->setWidgetResizable(true);
    m_form->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* cards = new QVBoxLayout(content);
    cards->setSpacing(14);
    cards->addWidget(targetCard());
    cards->addWidget(backgroundCard());
    cards->addWidget(frameCard());
    // Takes up the spare height, so the cards stay at the top of a tall window.
    cards->addStretch(1);
    // The scroll area becomes the owner of content, which was created without a parent.
    m_form->setWidget(content);
    column->addWidget(m_form, 1);
    column->addWidget(bottomRow());

    // Subscribed after the cards and the bottom row are built, because refresh() uses their
    // widgets without null checks.
    m_controller->watch(this, [this] { refresh(); });
    connect(&m_controller->bg(), &BgItems::changed, this, &StartPointMdPage::rebuildItems);
    connect(m_controller, &StartPointController::scrollToBottomRequested, this,
        [this] { m_form->verticalScrollBar()->setValue(m_form->verticalScrollBar()->maximum()); });
    // Opened once the connections are in place, so that changes it signals reach the page. The two
    // calls after it draw the first state even if nothing was signalled.
    m_controller->open(projectId, sessionId, reportId, model);
    refresh();
    rebuildItems();
}

QPlainTextEdit* StartPointMdPage::frameField() const
{
    return m_frame->editor();
}

QWidget* StartPointMdPage::targetCard()
{
    auto* list = startPointButton(QStringLiteral("模板列表"), QStringLiteral("templateListButton"), false, nullptr);
    connect(list, &QPushButton::clicked, this, &StartPointMdPage::openTemplateList);
    m_target = new QPlainTextEdit;
    m_target->setObjectName(QStringLiteral("targetField"));
    m_target->setPlaceholderText(QStringLiteral("请您采用“现状描述+目的”的提问方式，以获得高质量回答！"));
    const auto fit = [this] {
        // The document of a QPlainTextEdit gives its height in lines, not pixels, and wrapped
        // lines count. Three lines give a field of three; nine are clamped to four and the rest
        // scrolls; an empty text still gets one.
        const int lines = std::clamp(int(m_target->document()->size().height()), 1, kTargetMaxLines);
        m_target->setFixedHeight(editLinesHeight(m_target->font(), lines) + 14);
    };
    // The lambda copies fit, which itself holds just the page pointer, so the copy stays valid
    // after targetCard() returns.
    connect(m_target, &QPlainTextEdit::textChanged, this, [this, fit] {
        m_controller->setTarget(m_target->toPlainText());
        fit();
    });
    // Sets the height for the empty field, as no textChanged has been emitted yet.
    fit();
    return form_section::card(
        QStringLiteral("目标设定"), list, QStringLiteral("明确项目的核心目标和期望达成的效果"), m_target);
}

QWidget* StartPointMdPage::backgroundCard()
{
    auto* note = new PlainLabel(QStringLiteral("(资料字数不超过30000字，请自行整理)  ⓘ"));
    note->setObjectName(QStringLiteral("backgroundNote"));
    note->setToolTip(QStringLiteral("重要提示：文件名需和文件内容保持一致！"));
    note->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(currentTheme().secondaryTextColor.name()));
    m_items = new QWidget;
    m_items->setObjectName(QStringLiteral("bgItems"));
    // Left empty here; rebuildItems() fills it at the end of the constructor and again on each
    // change of the items.
    m_itemsFlow = new FlowLayout(m_items);
    return form_section::card(
        QStringLiteral("背景信息"), note, QStringLiteral("收集项目相关的政策、决策和经验信息"), m_items);
}

QWidget* StartPointMdPage::frameCard()
{
    m_aiButton = startPointButton(QStringLiteral("AI辅助"), QStringLiteral("aiAssistButton"), false, nullptr);
    connect(m_aiButton, &QPushButton::clicked, this, &StartPointMdPage::aiAssist);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    m_thinking = plainLabel(QString(), content);
    m_thinking->setObjectName(QStringLiteral("thinkingText"));
    m_thinking->setWordWrap(true);
    m_thinking->setStyleSheet(QStringLiteral("color:%1;border-left:2px solid #C5CAD6;padding-left:8px;font-size:13px;")
                                  .arg(currentTheme().secondaryTextColor.name()));
    column->addWidget(m_thinking);
    ResizableTextField::Options options;
    options.hint = QStringLiteral("系统生成的处理框架将显示在这里...");
    options.textColor = currentTheme().colorScheme.onSurface;
    m_frame = new ResizableTextField(options, content);
    m_frame->editor()->setObjectName(QStringLiteral("frameField"));
    // Edits made by hand to a generated frame land in the same analysis text that the form check
    // reads before saving or starting.
    connect(m_frame->editor(), &QPlainTextEdit::textChanged, this,
        [this] { m_controller->setAnalysis(m_frame->editor()->toPlainText()); });
    column->addWidget(m_frame);
    return form_section::card(QStringLiteral("处理框架"), m_aiButton,
        QStringLiteral("系统将根据你的关键要求或专业思维来进行问题处理"), content);
}

QWidget* StartPointMdPage::bottomRow()
{
    auto* row = new QWidget(this);
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 10, 0, 0);
    // Created without a text because refresh() sets both its label and its style from the
    // controller.
    m_modelChip = startPointButton(QString(), QStringLiteral("modelChip"), false, row);
    // QPushButton has no signal for the mouse entering or leaving, so eventFilter() picks these
    // events up.
    m_modelChip->installEventFilter(this);
    connect(m_modelChip, &QPushButton::clicked, this, &StartPointMdPage::openModelMenu);
    buttons->addWidget(m_modelChip);
    buttons->addStretch(1);
    auto* reset = startPointButton(QStringLiteral("重置"), QStringLiteral("resetButton"), false, row);
    auto* save = startPointButton(QStringLiteral("添加到模板"), QStringLiteral("saveTemplateButton"), false, row);
    auto* start = startPointButton(QStringLiteral("开始处理"), QStringLiteral("startButton"), true, row);
    connect(reset, &QPushButton::clicked, this, [this] { m_controller->resetAsked(); });
    connect(save, &QPushButton::clicked, this, &StartPointMdPage::addToTemplate);
    connect(start, &QPushButton::clicked, this, &StartPointMdPage::start);
    buttons->addWidget(reset);
    buttons->addWidget(save);
    buttons->addWidget(start);
    return row;
}

// Reports true on Enter and false on Leave for the model chip, then hands the event on to the base
// class instead of consuming it, so the button still gets its own hover handling.
bool StartPointMdPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_modelChip && (event->type() == QEvent::Enter || event->type() == QEvent::Leave))
        m_controller->modelHoverChange(event->type() == QEvent::Enter);
    return QWidget::eventFilter(watched, event);
}

// Runs on every controller update, so it has to be repeatable: each widget is set from the current
// state and nothing is added up between calls.
void StartPointMdPage::refresh()
{
    StartPointController& controller = *m_controller;
    syncField(m_target, controller.target);
    syncField(m_frame->editor(), controller.analysis);
    m_thinking->setText(controller.thinking);
    m_thinking->setVisible(!controller.thinking.isEmpty());
    m_aiButton->setText(controller.generating ? QStringLiteral("生成中…") : QStringLiteral("AI辅助"));
    // Stays as the label when no model is chosen or the chosen value is not in the list. An empty
    // currentModel matches nothing, even a model with an empty value.
    QString label = QStringLiteral("选择模型");
    for (const Model& model : controller.models)
        if (!controller.currentModel.isEmpty() && model.value == controller.currentModel)
            label = model.label;
    m_modelChip->setText(label + QStringLiteral("  ▾"));
    m_modelChip->setStyleSheet(controller.modelHover
            ? QStringLiteral(
                "QPushButton{background:#257CFF;color:white;border:none;border-radius:6px;padding:0 12px;}")
            : QStringLiteral("QPushButton{border:1px solid #C5CAD6;border-radius:6px;padding:0 12px;}"));
}

// The callback gets the position of the item whose picker is to open and passes it to
// openPicker().
void StartPointMdPage::rebuildItems()
{
    fillBgItemCards(m_itemsFlow, m_items, m_controller->bg(), [this](int at) { openPicker(at); });
}

void StartPointMdPage::openPicker(int index)
{
    const QString project = m_controller->projectId;
    // The factory lambda owns copies of the project id and index, so it does not depend on the
    // page when the router calls it.
    Router::instance().dialog(
        [project, index] { return new kgSelectMdPage(project, index); }, {.name = QStringLiteral("kgSelect")});
}

void StartPointMdPage::openTemplateList()
{
    start_point_dialogs::openTemplateList(*m_controller);
}

void StartPointMdPage::aiAssist()
{
    start_point_dialogs::openAiAssist(*m_controller);
}

void StartPointMdPage::addToTemplate()
{
    start_point_dialogs::openTemplateName(*m_controller);
}

void StartPointMdPage::start()
{
    // The pointer is a parameter and not a capture: parameters are copied into the coroutine's
    // frame, while the lambda object is gone after this statement and its captures with it. The
    // page closes when startAnalysis() gives true; otherwise it stays open with the form as it
    // was.
    [](QPointer<StartPointController> controller) -> QCoro::Task<void> {
        if (controller && co_await controller->startAnalysis())
            Router::instance().back();
    }(m_controller);
}

void StartPointMdPage::openModelMenu()
{
    QList<PopupMenuItem> items;
    for (const Model& model : m_controller->models) {
        const bool chosen = model.value == m_controller->currentModel;
        items.append(PopupMenuItem{
            .text = (chosen ? QStringLiteral("✓ ") : QString()) + model.label, .value = QVariant(model.value)});
    }
    // The top left corner of the chip in screen coordinates, which is where the menu is asked to
    // open.
    const QPoint at = m_modelChip->mapToGlobal(QPoint(0, 0));
    [](QPointer<StartPointController> controller, QPoint at, QList<PopupMenuItem> items) -> QCoro::Task<void> {
        // An invalid QVariant means that nothing was chosen, so the model stays as it is. The
        // controller is checked as well, because the page may have closed while the menu was open.
        const QVariant chosen = co_await Router::instance().popupMenu(at, items);
        if (controller && chosen.isValid())
            controller->modelChange(chosen.toString());
    }(m_controller, at, items);
}
