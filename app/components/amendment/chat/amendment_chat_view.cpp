/*
 * Builds the document amendment panel: a header, a body that shows either the input boxes or the
 * progress of a sent request, and a footer with one action button. The controller holds the state;
 * its updates rebuild the matching part of the view, and edits in the boxes go back to it through
 * textChange(). The preview pane lies over the column outside any layout, so placePane() positions
 * both by hand on a full refresh and on a resize.
 */
#include "components/amendment/chat/amendment_chat_view.h"

#include "components/amendment/chat/amendment_chat_view_controller.h"
#include "components/amendment/chat/amendment_progress_view.h"
#include "components/amendment/chat/amendment_style.h"
#include "components/amendment/chat/compoents/amendment_history_view.h"
#include "components/chat/panel_layout.h"
#include "components/chat/sandbox2.h"
#include "components/file_write/chat/components/kg_com/kg_com.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "utils/dialogs/confirm_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>
#include <spdlog/spdlog.h>

namespace {

// The knowledge-base and history dialogs: 600 wide, 0.6 of the window's height.
constexpr int kSideDialogWidth = 600;
constexpr double kSideDialogHeightRatio = 0.6;

const QString kAmendmentHelp = QStringLiteral(
    "系统会理解每条修改意见，精准识别全文中对应段\n落.不放过任何一个修改点，并自动智能完成每项修\n改任务。");

QLabel* amendmentBadge(const QString& text, QWidget* parent)
{
    auto* badge = plainLabel(text, parent);
    badge->setAlignment(Qt::AlignCenter);
    // A minimum rather than a fixed size, so a longer text widens the badge instead of being cut.
    badge->setMinimumSize(22, 22);
    badge->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 6px; font-weight: bold;"
                                        " padding: 0 4px;")
                             .arg(amendment_style::kGradient));
    return badge;
}

QPushButton* amendmentChip(const QString& text, QWidget* parent)
{
    auto* chip = new QPushButton(text, parent);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setStyleSheet(QStringLiteral("QPushButton { background: white; color: #4F46E5; border-radius: 12px;"
                                       " padding: 4px 12px; border: 1px solid #E5E6EB; }"));
    return chip;
}

// A box's own keys: Ctrl+V also attaches the clipboard's files or picture; Enter adds a line.
class AmendmentBoxKeys : public QObject {
public:
    AmendmentBoxKeys(AmendmentChatViewController* controller, QObject* parent)
        : QObject(parent)
        , m_controller(controller)
    {
    }

protected:
    // Returns the base class's result, which is false, so no key is consumed: after pasteImg() the
    // box still does its own paste of the text.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            spdlog::debug("修改意见按键：{}", key->key());
            // matches() follows the platform's paste shortcuts, so Shift+Insert counts too where
            // the platform has it.
            if (key->matches(QKeySequence::Paste) && m_controller)
                m_controller->attachments().pasteImg();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Guarded because the registry owns the controller, while this filter lives as long as its
    // box.
    QPointer<AmendmentChatViewController> m_controller;
};

} // namespace

// Puts a new controller into the registry, which takes ownership, so the view has to allow for its
// being removed first. The body and the footer button are built before the first refresh(), which
// uses them.
AmendmentChatView::AmendmentChatView(const QString& projectId, const QString& reportId, QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().put(std::make_unique<AmendmentChatViewController>()))
{
    setObjectName(QStringLiteral("chatView"));
    m_column = new QWidget(this);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header(
        QStringLiteral("文档修改"), kAmendmentHelp, true, [this] { closePanel(); }, this));
    m_body = new QScrollArea(m_column);
    m_body->setObjectName(QStringLiteral("BodyBox"));
    // Lets the content take the viewport's width and at least its height, so the boxes widen with
    // the panel and the stretch below them has room to fill.
    m_body->setWidgetResizable(true);
    m_body->setFrameShape(QFrame::NoFrame);
    column->addWidget(m_body, 1);

    auto* footer = new QWidget(m_column);
    footer->setObjectName(QStringLiteral("FooterBox"));
    auto* row = new QHBoxLayout(footer);
    auto* note = new PlainLabel(QStringLiteral("ⓘ 每次最多处理2条修改意见"), footer);
    note->setStyleSheet(amendment_style::noteStyle());
    m_action = new QPushButton(footer);
    m_action->setObjectName(QStringLiteral("amendmentAction"));
    m_action->setCursor(Qt::PointingHandCursor);
    // One button serves both modes. The mode is read at the click, so nothing has to be
    // reconnected when the body changes from the form to the progress.
    connect(m_action, &QPushButton::clicked, this, [this] {
        if (m_controller->mode == QLatin1String("form"))
            m_controller->sendMsg();
        else
            Router::instance().back();
    });
    row->addWidget(note);
    row->addStretch();
    row->addWidget(m_action);
    column->addWidget(footer);

    // The watches are in place before initState(), so an update raised there finds its callback.
    // The refresh() after it makes the first build even when none was raised.
    m_controller->watch(this, QStringLiteral("chatView"), [this] { refresh(); });
    m_controller->watch(this, QStringLiteral("BodyBox"), [this] { rebuildBody(); });
    m_controller->watch(this, QStringLiteral("FooterBox"), [this] { refreshFooter(); });
    m_controller->initState(projectId, reportId);
    refresh();
}

AmendmentChatView::~AmendmentChatView()
{
    // The boxes go while the view is whole (their last signals still reach it).
    delete m_sandbox.pane();
    // Left to the base class destructor, the children would be deleted after this class's own
    // members are gone, while the boxes' handlers still use those members.
    delete m_column;
}

AmendmentChatViewController* AmendmentChatView::controller() const
{
    return m_controller;
}

// Shared by the panel and the knowledge dialog, so it works without a view: the chips are added
// only when `chips` is true and a panel is given to receive their clicks. The widget comes back
// without a parent, and whoever places it takes ownership.
QWidget* AmendmentChatView::header(
    const QString& title, const QString& help, bool chips, std::function<void()> onClose, AmendmentChatView* panel)
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("HeaderBox"));
    header->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the border on the header itself; a bare declaration would also draw
    // the line under the labels and buttons in it.
    header->setStyleSheet(QStringLiteral("#HeaderBox { border-bottom: 1px solid palette(mid); }"));
    auto* row = new QHBoxLayout(header);
    row->addWidget(amendmentBadge(QStringLiteral("✎"), header));
    auto* name = plainLabel(title, header);
    name->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    row->addWidget(name);
    auto* mark = new PlainLabel(QStringLiteral("ⓘ"), header);
    mark->setCursor(Qt::PointingHandCursor);
    mark->setToolTip(plainToolTip(help));
    row->addWidget(mark);
    row->addStretch();
    if (chips && panel) {
        auto* knowledge = amendmentChip(QStringLiteral("AI知识库"), header);
        auto* history = amendmentChip(QStringLiteral("修改历史"), header);
        connect(knowledge, &QPushButton::clicked, panel, &AmendmentChatView::openKnowledgeDialog);
        connect(history, &QPushButton::clicked, panel, &AmendmentChatView::openHistoryDialog);
        row->addWidget(knowledge);
        row->addWidget(history);
    }
    auto* close = new QPushButton(QStringLiteral("✕"), header);
    close->setObjectName(QStringLiteral("amendmentClose"));
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    // The caller decides what closing means: the panel passes closePanel(), which may ask first,
    // and the knowledge dialog simply goes back.
    QObject::connect(close, &QPushButton::clicked, header, [onClose = std::move(onClose)] { onClose(); });
    row->addWidget(close);
    return header;
}

// Null for an index out of range, and for every index while the progress is shown, since
// rebuildBody() empties the list then.
QPlainTextEdit* AmendmentChatView::box(int index) const
{
    return index >= 0 && index < m_boxes.size() ? m_boxes[index] : nullptr;
}

void AmendmentChatView::refresh()
{
    rebuildBody();
    refreshFooter();
    placePane();
}

// Builds one numbered input with its counter and appends the box to m_boxes. It must be called in
// index order on an empty list, or box(i) and the controller's textInputs[i] would no longer
// belong together.
QWidget* AmendmentChatView::formBlock(int index)
{
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    auto* title = new QHBoxLayout;
    auto* label = new PlainLabel(QStringLiteral("修改意见"), block);
    label->setStyleSheet(QStringLiteral("font-weight: bold;"));
    title->addWidget(label);
    title->addWidget(amendmentBadge(QString::number(index + 1), block));
    title->addStretch();
    column->addLayout(title);
    auto* box = new QPlainTextEdit(m_controller->textInputs.value(index), block);
    box->setObjectName(QStringLiteral("amendmentBox%1").arg(index + 1));
    box->setPlaceholderText(QStringLiteral("请描述您希望修改的内容，建议不超过两条，一条最佳，以便精准处理..."));
    // The height follows the font, from three to five lines plus 14 pixels: a 16 pixel line gives
    // 62 to 94. Longer text scrolls inside the box.
    const int line = box->fontMetrics().lineSpacing();
    box->setMinimumHeight(line * 3 + 14);
    box->setMaximumHeight(line * 5 + 14);
    box->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: palette(alternate-base); border: 1px solid palette(mid);"
                       " border-radius: 8px; } QPlainTextEdit:focus { border-color: #8082F0; }"));
    // The box is the filter's parent, so the filter is deleted with it.
    box->installEventFilter(new AmendmentBoxKeys(m_controller, box));
    auto* counter = plainLabel(QString(), block);
    counter->setAlignment(Qt::AlignRight);
    counter->setStyleSheet(amendment_style::noteStyle());
    // size() counts UTF-16 units, as the limit check below does, so an emoji outside the basic
    // plane counts as two.
    const auto count = [box, counter] {
        counter->setText(
            QStringLiteral("%1/%2").arg(box->toPlainText().size()).arg(AmendmentChatViewController::kBoxLimit));
    };
    // Runs on each change of the text: it cuts the text to the limit, updates the counter and then
    // tells the controller, which therefore receives the shortened text.
    connect(box, &QPlainTextEdit::textChanged, this, [this, box, index, count] {
        if (!m_controller) // closed with its route
            return;
        QString text = box->toPlainText();
        const int excess = int(text.size()) - AmendmentChatViewController::kBoxLimit;
        if (excess > 0) { // what was just put in beyond the 500th character is refused
            // The caret stands just after the inserted text, so the excess is cut directly before
            // it. With 498 characters and 5 pasted at position 10, the size is 503, the excess 3
            // and the caret 15; positions 12 to 14 go, and the first two pasted characters stay.
            const int caret = int(box->textCursor().position());
            const int from = std::max(0, caret - excess);
            text.remove(from, caret - from);
            // Needed when the caret is nearer to the start than the excess is long: with 520
            // characters and the caret at 5, the removal takes just 5 and leaves 515, so the end
            // is cut as well.
            text.truncate(AmendmentChatViewController::kBoxLimit);
            // Without the blocker, setPlainText() would emit textChanged and enter this handler
            // again. The block ends with this branch, so later edits are reported as usual.
            const QSignalBlocker quiet(box);
            box->setPlainText(text);
            QTextCursor cursor = box->textCursor();
            // setPlainText() moves the caret to the start, so it is put back where the refused
            // text began, 12 in the example above.
            cursor.setPosition(std::min(from, int(text.size())));
            box->setTextCursor(cursor);
        }
        count();
        m_controller->textChange(index, text);
    });
    // The box got its text in its constructor, before the handler was connected, so the counter is
    // filled once by hand.
    count();
    column->addWidget(box);
    column->addWidget(counter);
    m_boxes << box;
    return block;
}

// Takes one of two ways. When the form is already shown with the right number of boxes, it only
// brings their texts up to date; otherwise it builds new content for the mode and replaces the
// old.
void AmendmentChatView::rebuildBody()
{
    const bool form = m_controller->mode == QLatin1String("form");
    // The form keeps its place (it opens at "修改意见 1"); a sent request's answer follows its end.
    ScrollFollower& scroll = m_controller->engine().scroll();
    // Removed first in both modes, so repeated progress updates do not register the same scroll
    // bar twice.
    scroll.removeFollower(m_body->verticalScrollBar());
    if (!form)
        scroll.addFollower(m_body->verticalScrollBar());
    if (form && m_boxes.size() == m_controller->textInputs.size()) { // the boxes stay; their texts follow
        // Equal texts are skipped because setPlainText() would send the caret to the start, which
        // would disturb typing if an edit leads to this rebuild.
        for (int i = 0; i < m_boxes.size(); ++i)
            if (m_boxes[i]->toPlainText() != m_controller->textInputs[i])
                m_boxes[i]->setPlainText(m_controller->textInputs[i]);
        return;
    }
    // The old boxes are deleted with their content further down, so the list must not keep them.
    // In progress mode it stays empty, and a return to a form with inputs then builds new boxes.
    m_boxes.clear();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    if (form) {
        for (int i = 0; i < m_controller->textInputs.size(); ++i)
            column->addWidget(formBlock(i));
        column->addStretch();
    } else {
        column->addWidget(new AmendmentProgressView(m_controller->progress, m_controller->isFailed, content));
    }
    // takeWidget() hands the old content over to the caller, so it is deleted here. On the first
    // build it returns null, and deleting null does nothing.
    delete m_body->takeWidget();
    m_body->setWidget(content);
}

// Brings the button in line with the mode: the form enables it when oneTextsHaveValue() holds, the
// progress view only at kFinishedStep. The click handler does not test this itself, so the enabled
// state is what keeps an early click from sending or leaving.
void AmendmentChatView::refreshFooter()
{
    const AmendmentChatViewController& c = *m_controller;
    bool enabled = false;
    if (c.mode == QLatin1String("form")) {
        enabled = c.oneTextsHaveValue();
        m_action->setText(QStringLiteral("✓ 生成修改建议"));
    } else {
        enabled = c.step() == AmendmentChatViewController::kFinishedStep;
        m_action->setText(enabled ? QStringLiteral("✓ 去查看") : QStringLiteral("✓ 执行中..."));
    }
    m_action->setEnabled(enabled);
    // The sheet has no rule for the disabled state, so the grey ground is chosen here and the
    // sheet is set again at each refresh.
    m_action->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-weight: bold;"
                                           " border-radius: 6px; padding: 6px 14px; }")
                                .arg(enabled ? amendment_style::kGradient : QStringLiteral("#9E9E9E")));
}

// Lays out the column and, when sync() returns one, the preview pane above it. It reads the
// controller without a check, so callers must know that the controller still exists.
void AmendmentChatView::placePane()
{
    PreviewController& preview = m_controller->preview();
    preview.paneCoversConversation = true; // the pane lies over the column: only a tap opens it
    Sandbox2* pane = m_sandbox.sync(preview, m_controller->engine().scroll(), m_controller->projectId, this);
    // The column fills the whole view even when the pane is shown; the pane covers part of it and
    // does not narrow it.
    m_column->setGeometry(rect());
    if (pane) {
        // Measured from the right edge and moved by sandboxRight. In a view 1000 wide with a pane
        // of 400, an offset of 0 puts the left edge at 600, and -400 puts it at 1000, just outside
        // the view. The pane starts below the header, so the header's buttons stay reachable.
        pane->setGeometry(width() - panel_layout::kPaneWidth - int(preview.sandboxRight), panel_layout::kHeaderHeight,
            panel_layout::kPaneWidth, height() - panel_layout::kHeaderHeight);
        pane->show();
        // Raised after each placement so that the column, its sibling, does not cover it.
        pane->raise();
    }
}

void AmendmentChatView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Neither the column nor the pane is in a layout of this view, so they follow a new size only
    // through this call. It is skipped once the controller is gone, as placePane() needs it.
    if (m_controller)
        placePane();
}

// Goes back at once when no answer is running. Otherwise it asks first: cancelling removes just
// the question, while confirming goes back twice, since the question lies on top of the panel's
// window.
void AmendmentChatView::closePanel()
{
    if (!m_controller->engine().isAnswering()) {
        Router::instance().back();
        return;
    }
    Router::instance().dialog(
        [] {
            return showConfirm(ConfirmOptions{.title = QStringLiteral("系统提示"),
                .content = QStringLiteral("当前内容正在修改中，关闭将会中止修改，是否确认关闭？"),
                .onCancel = [] { Router::instance().back(); },
                .onConfirm =
                    [] {
                        Router::instance().back(); // the question
                        Router::instance().back(); // the panel's window
                    }});
        },
        {.barrierDismissible = true});
}

void AmendmentChatView::openKnowledgeDialog()
{
    // The project id is copied into the builder, so building the dialog does not read the panel or
    // its controller. The header is made without chips and without a panel, so this dialog cannot
    // open a further one from there.
    Router::instance().dialog(
        [projectId = m_controller->projectId] {
            // Its own "×" closes only this dialog: nothing runs here to stop.
            return showConfirm(ConfirmOptions{.titleWidget = header(QStringLiteral("AI知识库"),
                                                  QStringLiteral("AI知识库"), false, [] { Router::instance().back(); }),
                .contentWidget = KgCom::kgCom(projectId, [] {}),
                .noCancel = true,
                .noConfirm = true});
        },
        {.barrierDismissible = true, .width = kSideDialogWidth, .heightRatio = kSideDialogHeightRatio});
}

void AmendmentChatView::openHistoryDialog()
{
    // Both ids are copied for the same reason as in the knowledge dialog. The history view gets a
    // plain box as its parent, and that box is handed over as the dialog's content.
    Router::instance().dialog(
        [projectId = m_controller->projectId, reportId = m_controller->reportId] {
            auto* box = new QWidget;
            auto* column = new QVBoxLayout(box);
            column->addWidget(new AmendmentHistoryView(projectId, reportId, box));
            return showConfirm(ConfirmOptions{.contentWidget = box, .noCancel = true, .noConfirm = true});
        },
        {.barrierDismissible = true, .width = kSideDialogWidth, .heightRatio = kSideDialogHeightRatio});
}
