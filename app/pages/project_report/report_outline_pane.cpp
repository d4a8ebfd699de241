// ReportOutlinePane: back, title, the six report tools and the outline tree.
#include "pages/project_report/report_panes.h"

#include "components/amendment/chat/amendment_chat_view.h"
#include "components/file_write/outline_view/outline_view.h"
#include "components/file_write/writing_essentials/writing_essentials.h"
#include "framework/overlay.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "pages/project_report/components/tree/report_tree_view.h"
#include "pages/project_report/project_report_logic.h"
#include "pages/project_report/report_node_dialogs.h"
#include "pages/project_report/report_palette.h"
#include "utils/dialogs/confirm_dialog.h"
#include "utils/event_bus.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Distance from the top of the tool area at which the veil begins. It leaves the back button and
// the upper part of the tools uncovered, so stopping remains possible while automatic writing
// runs.
constexpr int kVeilTop = 40;

// One entry of the toolbar. The key is what runTool() and refresh() compare with, so changing it
// in the table alone leaves the tool without its action or state; the other fields are shown to
// the user.
struct ReportTool {
    const char* key;
    const char* label;
    const char* tip;
    const char* glyph;
};

const ReportTool kReportTools[] = {
    {"amend", "文档修改", "根据修改意见，智能修改文章", "✎"},
    {"import", "已有文章", "已有文章上传", "⇪"},
    {"outline", "大纲生成", "根据报名生成大纲", "☰"},
    {"points", "写作要点", "为文章各章节生成写作思路及要点", "✦"},
    {"autoWrite", "自动撰写", "自动撰写勾选章节", "▶"},
    {"export", "导出", "将所有正文编辑中的内容保留格式进行导出", "⇩"},
};

// Closes the dialog only if it is on top. The callers may arrive late, after a save or a
// generation, when back() without the test could leave another page.
void closeDialogNamed(const QString& name)
{
    const QStringList stack = Router::instance().stack();
    if (!stack.isEmpty() && stack.last() == name)
        Router::instance().back();
}

// A form without buttons of the dialog's own, on the dialog background.
QWidget* onDialogBackground(QWidget* form)
{
    // The form brings its own buttons, so both of the confirmation's are switched off and closing
    // is left to the form's signals.
    return showConfirm(ConfirmOptions{.contentWidget = form,
        .noCancel = true,
        .noConfirm = true,
        .backgroundColor = ReportPalette::current().dialog});
}

// A refused save leaves the editor open with the user's text. The parameters are taken by value
// because the coroutine runs on after its caller has returned.
QCoro::Task<void> saveNodePoints(QPointer<ProjectReportLogic> logic, QString points)
{
    if (!logic)
        co_return;
    const bool saved = co_await logic->editReportNodePrompt(std::move(points));
    if (saved)
        closeDialogNamed(QStringLiteral("reportPromptEditor"));
}

} // namespace

// Builds the fixed parts: header, toolbar, empty tree and hidden veil. Title, colours and tree
// content are filled in by refresh().
ReportOutlinePane::ReportOutlinePane(ProjectReportLogic& logic, QWidget* parent)
    : QWidget(parent)
    , m_logic(logic)
{
    setObjectName(QStringLiteral("reportOutlinePane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 0, 0);
    layout->setSpacing(8);
    auto* head = new QHBoxLayout;
    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("reportBack"));
    back->setText(QStringLiteral("‹"));
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setStyleSheet(QStringLiteral("font-size: 22px;"));
    connect(back, &QToolButton::clicked, this, [] {
        eventBus().fire(BusModel{QStringLiteral("getFileWriteList"), QString()});
        Router::instance().back();
    });
    head->addWidget(back, 0, Qt::AlignTop);
    m_title = plainLabel(QString(), this);
    m_title->setObjectName(QStringLiteral("reportTitle"));
    m_title->setWordWrap(true);
    m_title->setMaximumHeight(54);
    head->addWidget(m_title, 1);
    layout->addLayout(head);

    auto* toolArea = new QScrollArea(this);
    toolArea->setObjectName(QStringLiteral("reportToolbarArea"));
    toolArea->setFrameShape(QFrame::NoFrame);
    // The toolbar widget follows the area's width and scrolls sideways when the tools need more.
    // Vertical scrolling is off, so they must fit the fixed height together with the scroll bar.
    toolArea->setWidgetResizable(true);
    toolArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    toolArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    toolArea->horizontalScrollBar()->setStyleSheet(QStringLiteral("QScrollBar:horizontal { height: 6px; }"));
    toolArea->setFixedHeight(76);
    m_toolbar = new QWidget(toolArea);
    auto* tools = new QHBoxLayout(m_toolbar);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(2); // the six tools fit the outline's 350 pixels whole
    bool first = true;
    for (const ReportTool& tool : kReportTools) {
        // A divider goes before each tool but the first, which gives five lines for the six tools.
        if (!first) {
            auto* line = new QWidget(m_toolbar);
            line->setFixedSize(1, 40);
            line->setStyleSheet(QStringLiteral("background: #DEE0E3;"));
            tools->addWidget(line);
        }
        first = false;
        tools->addWidget(buildTool(QString::fromLatin1(tool.key), QString::fromUtf8(tool.label),
            QString::fromUtf8(tool.tip), QString::fromUtf8(tool.glyph)));
    }
    tools->addStretch();
    toolArea->setWidget(m_toolbar);
    layout->addWidget(toolArea);

    m_treeArea = new QScrollArea(this);
    m_treeArea->setObjectName(QStringLiteral("reportTreeArea"));
    m_treeArea->setFrameShape(QFrame::NoFrame);
    m_treeArea->setWidgetResizable(true);
    m_tree
        = new report_outline::Tree({.onMenu =
                                           [this](ReportNode* node, const QString& kind) {
                                               // The tree hands out a raw pointer, while menuNode
                                               // shares ownership. The matching shared pointer is
                                               // looked up in nodeList and stored before onMenu()
                                               // runs, because the edit actions read menuNode.
                                               for (const ReportNodePtr& listed : m_logic.nodeList)
                                                   if (listed.get() == node)
                                                       m_logic.menuNode = listed;
                                               onMenu(kind);
                                           },
                                       .onClick = [this](ReportNode* node, const QString&) { m_logic.nodeClick(node); },
                                       .onCheck = [this](ReportNode*, const QString&) { m_logic.updateCheckedIds(); }},
            m_treeArea);
    m_treeArea->setWidget(m_tree);
    layout->addWidget(m_treeArea, 1);

    // Left out of the layout so that it can overlap the tools and the tree; placeVeil() gives it
    // its geometry.
    m_veil = new QWidget(this);
    m_veil->setObjectName(QStringLiteral("reportOutlineVeil"));
    m_veil->setAttribute(Qt::WA_StyledBackground);
    m_veil->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 25);"));
    m_veil->hide();

    m_pulseAnimation.setDuration(1000);
    m_pulseAnimation.setEasingCurve(QEasingCurve::InOutCubic);
    // Runs when a pulse reaches its end by itself; stop() does not emit finished. The next run is
    // started by refreshPulse() with the start and end values the logic holds then.
    connect(&m_pulseAnimation, &QVariantAnimation::finished, this, [this] { m_logic.changeAnimation(); });
}

// Makes one tool from two buttons, glyph above label. All tools share the same object name and are
// told apart by their toolKey property, which tool() and refresh() read back.
QWidget* ReportOutlinePane::buildTool(
    const QString& key, const QString& label, const QString& tip, const QString& glyph)
{
    auto* tool = new QWidget(m_toolbar);
    tool->setObjectName(QStringLiteral("reportTool"));
    tool->setProperty("toolKey", key);
    tool->setToolTip(plainToolTip(tip));
    auto* column = new QVBoxLayout(tool);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* icon = new QPushButton(glyph, tool);
    icon->setObjectName(QStringLiteral("reportToolIcon"));
    icon->setFlat(true);
    icon->setCursor(Qt::PointingHandCursor);
    auto* text = new QPushButton(label, tool);
    text->setObjectName(QStringLiteral("reportToolLabel"));
    text->setFlat(true);
    text->setCursor(Qt::PointingHandCursor);
    // Both buttons run the same action. The flag matters only for the amendment dialog, whose size
    // and dismissal depend on which was pressed.
    connect(icon, &QPushButton::clicked, this, [this, key] { runTool(key, true); });
    connect(text, &QPushButton::clicked, this, [this, key] { runTool(key, false); });
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(text, 0, Qt::AlignHCenter);
    return tool;
}

// Gives null for a key that no tool carries, so a caller with a new key has to add it to the table
// first.
QWidget* ReportOutlinePane::tool(const QString& key) const
{
    for (QWidget* tool : m_toolbar->findChildren<QWidget*>(QStringLiteral("reportTool")))
        if (tool->property("toolKey").toString() == key)
            return tool;
    return nullptr;
}

// Decides in a fixed order: automatic writing first, then the block while it runs, then the need
// for an outline, and last the tool's own action.
void ReportOutlinePane::runTool(const QString& key, bool fromIcon)
{
    // Handled ahead of the block below, because this same tool also stops the writing. A press
    // while stopping is not allowed does nothing.
    if (key == QLatin1String("autoWrite")) {
        if (!m_logic.isAutoWriting)
            m_logic.autoWrite();
        else if (m_logic.canStopWrite)
            m_logic.stopWrite();
        return;
    }
    if (m_logic.isAutoWriting)
        return; // only stopping works while writing
    // refresh() greys these same three tools, but that only changes their colour and they still
    // take clicks. This test is what refuses them, so the two lists must agree.
    const bool needsOutline
        = key == QLatin1String("amend") || key == QLatin1String("points") || key == QLatin1String("export");
    if (needsOutline && m_logic.outlineEmpty()) {
        Overlay::instance().showToast(QStringLiteral("请先生成大纲"));
        return;
    }
    if (key == QLatin1String("amend")) {
        QPointer<ReportOutlinePane> self(this);
        // Opened from the icon, the dialog takes 80 percent of the height and ignores presses
        // outside it. Opened from the label, it is 800 pixels high and such a press closes it.
        DialogOptions options{.name = QStringLiteral("reportAmendment"), .barrierDismissible = !fromIcon, .width = 600};
        if (fromIcon)
            options.heightRatio = 0.8;
        else
            options.height = 800;
        Router::instance().dialog(
            [self]() -> QWidget* {
                auto* frame = new QWidget;
                frame->setObjectName(QStringLiteral("reportAmendmentDialog"));
                frame->setAttribute(Qt::WA_StyledBackground);
                frame->setStyleSheet(
                    QStringLiteral("#reportAmendmentDialog { background: %1; border-radius: 10px; }")
                        .arg(ReportPalette::dark() ? ReportPalette::current().dialog.name() : QStringLiteral("white")));
                auto* column = new QVBoxLayout(frame);
                // The pane may have gone by the time the dialog is built; the frame is then
                // returned without a chat.
                if (self)
                    column->addWidget(new AmendmentChatView(self->m_logic.projectId, self->m_logic.reportId, frame));
                return frame;
            },
            options);
    } else if (key == QLatin1String("import")) {
        m_logic.uploadReport();
    } else if (key == QLatin1String("outline")) {
        Router::instance().dialog([] { return new OutlineView; }, {.name = QStringLiteral("reportOutlineView")});
    } else if (key == QLatin1String("points")) {
        openWritingPoints();
    } else if (key == QLatin1String("export")) {
        m_logic.exportReport();
    }
}

// The form closes in two ways: at its own request, or when the logic reports that the writing
// points are finished. Starting the generation does not close it.
void ReportOutlinePane::openWritingPoints()
{
    QPointer<ProjectReportLogic> logic(&m_logic);
    Router::instance().dialog(
        [logic] {
            auto* form = new WritingEssentials({.pageType = 1, .onGenerate = [logic](const Json& form) {
                                                    if (logic)
                                                        logic->createWritePoint(form);
                                                }});
            QObject::connect(form, &WritingEssentials::closeRequested, form,
                [] { closeDialogNamed(QStringLiteral("reportWritePoints")); });
            // The form is the context of the connection, so it ends with the form, and opening the
            // dialog again does not pile up handlers on the logic.
            if (logic)
                QObject::connect(logic.data(), &ProjectReportLogic::writePointsFinished, form,
                    [] { closeDialogNamed(QStringLiteral("reportWritePoints")); });
            return onDialogBackground(form);
        },
        {.name = QStringLiteral("reportWritePoints"), .barrierDismissible = false});
}

void ReportOutlinePane::openPromptEditor()
{
    QPointer<ProjectReportLogic> logic(&m_logic);
    // A copy, so the dialog shows the node the menu was opened on even if menuNode changes before
    // it is built. menuNode is read unchecked and must have been set by the tree's menu callback.
    const ReportTaskModel task = m_logic.menuNode->task;
    Router::instance().dialog(
        [logic, task] {
            auto* form = new WritingEssentials(
                {.text = task.prompt, .title = task.question, .pageType = 2, .onSave = [logic](const QString& text) {
                     saveNodePoints(logic, text);
                 }});
            QObject::connect(form, &WritingEssentials::closeRequested, form,
                [] { closeDialogNamed(QStringLiteral("reportPromptEditor")); });
            return onDialogBackground(form);
        },
        {.name = QStringLiteral("reportPromptEditor")});
}

// Expects menuNode to be set already. An unknown kind is ignored.
void ReportOutlinePane::onMenu(const QString& kind)
{
    if (kind == QLatin1String("add")) {
        report_node_dialogs::openAdd(m_logic);
    } else if (kind == QLatin1String("edit")) {
        // Must come before the dialog opens, as its name field is filled from editNodeText on
        // construction.
        m_logic.editNodeText = m_logic.menuNode->task.question;
        report_node_dialogs::openEdit(m_logic);
    } else if (kind == QLatin1String("del")) {
        report_node_dialogs::openDelete(m_logic);
    } else if (kind == QLatin1String("editPrompt")) {
        openPromptEditor();
    }
}

// Brings the whole pane in line with the logic: colours, title, tool states, tree, veil and pulse.
// It can be called again at any time, since it sets every state anew instead of toggling it.
void ReportOutlinePane::refresh()
{
    const ReportPalette palette = ReportPalette::current();
    setStyleSheet(QStringLiteral("#reportOutlinePane { background: %1; } #reportToolLabel { font-weight: bold;"
                                 " font-size: 12px; border: none; } #reportToolIcon { font-size: 20px; border: none; }")
                      .arg(palette.page.name()));
    setAttribute(Qt::WA_StyledBackground);
    m_title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: %1;").arg(palette.text.name()));
    // Looking up a key that is missing gives a null value, hence the type test before it is read
    // as text.
    const auto& titleValue = m_logic.reportInfo["title"];
    const QString title = titleValue.is_string() ? titleValue.get<QString>() : QString();
    m_title->setText(title);
    const bool empty = m_logic.outlineEmpty();
    for (QWidget* tool : m_toolbar->findChildren<QWidget*>(QStringLiteral("reportTool"))) {
        const QString key = tool->property("toolKey").toString();
        QColor colour = palette.accent;
        bool grey = false;
        if (key == QLatin1String("amend") || key == QLatin1String("points") || key == QLatin1String("export"))
            grey = empty;
        if (key == QLatin1String("autoWrite")) {
            const bool writing = m_logic.isAutoWriting;
            // The meaning turns with the state. While writing, the tool is grey as long as it
            // cannot be stopped; otherwise it is grey as long as no chapter is ticked. With two
            // chapters ticked and no writing under way, it has the accent colour.
            grey = writing ? !m_logic.canStopWrite : m_logic.reportTaskIds.isEmpty();
            if (writing)
                colour = QColor(0xFFE53935);
            auto* label = tool->findChild<QPushButton*>(QStringLiteral("reportToolLabel"));
            auto* icon = tool->findChild<QPushButton*>(QStringLiteral("reportToolIcon"));
            // Label, glyph and tip are set in both states, so the tool returns to its first look
            // when writing ends.
            label->setText(writing ? QStringLiteral("停止撰写") : QStringLiteral("自动撰写"));
            icon->setText(writing ? QStringLiteral("⏹") : QStringLiteral("▶"));
            tool->setToolTip(plainToolTip(writing ? QStringLiteral("停止撰写") : QStringLiteral("自动撰写勾选章节")));
        }
        tool->setProperty("grey", grey);
        const QString colourName = grey ? palette.hint.name() : colour.name();
        // Only the glyph and label buttons are coloured. The pulse overlay inside the tool is a
        // plain widget, so this search does not touch it.
        for (QPushButton* part : tool->findChildren<QPushButton*>())
            part->setStyleSheet(QStringLiteral("color: %1;").arg(colourName));
    }
    m_tree->setTree(m_logic.nodeTree, m_logic.selectedNode->task.id, m_logic.isAutoWriting);
    m_veil->setVisible(m_logic.isAutoWriting);
    // Placed and raised after the tree has been filled, so the veil lies above it and keeps the
    // mouse from the nodes during automatic writing.
    placeVeil();
    m_veil->raise();
    refreshPulse();
}

// Makes the automatic writing tool pulse while chapters are ticked and no writing runs. An overlay
// in the page's colour changes its opacity above the tool, which makes the tool seem to fade in
// and out.
void ReportOutlinePane::refreshPulse()
{
    const bool pulsing = !m_logic.isAutoWriting && !m_logic.reportTaskIds.isEmpty();
    QWidget* autoTool = tool(QStringLiteral("autoWrite"));
    if (!pulsing) {
        m_pulseAnimation.stop();
        if (m_pulse)
            m_pulse->hide();
        return;
    }
    // Created at the first pulse and kept from then on. Making it each time would add another
    // overlay and another connection to the animation with every refresh.
    if (!m_pulse) {
        m_pulse = new QWidget(autoTool);
        m_pulse->setObjectName(QStringLiteral("reportAutoWritePulse"));
        m_pulse->setAttribute(Qt::WA_TransparentForMouseEvents); // a tap runs the action below
        m_pulse->setAttribute(Qt::WA_StyledBackground);
        auto* effect = new QGraphicsOpacityEffect(m_pulse);
        m_pulse->setGraphicsEffect(effect);
        connect(&m_pulseAnimation, &QVariantAnimation::valueChanged, effect,
            [effect](const QVariant& value) { effect->setOpacity(value.toDouble()); });
    }
    m_pulse->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 6px;").arg(ReportPalette::current().page.name()));
    // The overlay is not in the tool's layout, so its size is renewed here, and resizeEvent()
    // calls this method for that reason.
    m_pulse->setGeometry(autoTool->rect());
    m_pulse->show();
    m_pulse->raise();
    // A run in progress is left alone, or frequent refreshes would restart it again and again and
    // it would not reach its end.
    if (m_pulseAnimation.state() != QAbstractAnimation::Running) {
        m_pulseAnimation.setStartValue(m_logic.pulseBegin);
        m_pulseAnimation.setEndValue(m_logic.pulseEnd);
        m_pulseAnimation.start();
    }
}

void ReportOutlinePane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeVeil();
    refreshPulse();
}

// Covers the pane from kVeilTop pixels below the top of the tool area to the bottom edge. With the
// area at y 60 and a pane 500 high, the veil starts at 100 and is 400 high. A pane shorter than
// that start gives height 0, not a negative one.
void ReportOutlinePane::placeVeil()
{
    const auto* toolArea = findChild<QScrollArea*>(QStringLiteral("reportToolbarArea"));
    const int top = (toolArea ? toolArea->y() : 0) + kVeilTop;
    m_veil->setGeometry(0, top, width(), std::max(0, height() - top));
}
