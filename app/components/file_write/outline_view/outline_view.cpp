/*
 * Builds the outline form once and then mirrors the logic object into it. Edits go to
 * `ProjectReportLogic` through its change methods; its update calls `refresh()`, which writes the
 * values back, replaces the log bubbles and action buttons, and relabels the start button. Title
 * and word count are left alone while they have the focus. Automatic scrolling takes a separate,
 * throttled path that yields to the user's own scrolling. If the registry has no logic, the form
 * is still built, but it stays unfilled and edits go nowhere.
 */
#include "components/file_write/outline_view/outline_view.h"

#include "common/theme/theme_follower.h"

#include "components/common/edit_line_height.h"
#include "components/common/ios_switch.h"
#include "components/common/layout_utils.h"
#include "components/common/rich_label.h"
#include "components/common/stacking_row.h"
#include "components/markdown_editor/safe_link.h"
#include "framework/debouncer.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/project_report/project_report_logic.h"
#include "pages/project_report/report_palette.h"
#include "utils/dialogs/confirm_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kOutlineScrollThrottleMs = 500;
constexpr auto kExpertHelp
    = "选择后,系统将根据该专家的专业领域进行大纲或写作要点的生成\n若暂无匹配专家，建议选用“通用型报告编制专家”";

QString outlineButtonStyle(bool chosen)
{
    return chosen
        ? QStringLiteral("QPushButton { background: #257CFF; color: white; border: none; border-radius: 6px;"
                         " padding: 0 16px; }")
        : QStringLiteral("QPushButton { background: #EEF0F3; color: #1F2329; border: none; border-radius: 6px;"
                         " padding: 0 16px; }");
}

// Reads a string member and gives empty text for a non-object, a missing key or a value of another
// type. A number 5 under the key therefore reads as empty, not as "5".
QString textOfJson(const Json& object, const char* key)
{
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<QString>() : QString();
}

constexpr int kCaptionWidth = 150;
constexpr int kCaptionSpacing = 20;
// A control beside its caption keeps this much; where the row has less, the caption goes above it.
constexpr int kLeastControlWidth = 200;

} // namespace

// The order matters: the throttle must exist before the scroll signal is connected, and `build()`
// must come before `refresh()`, which writes to the widgets without checking them for null.
OutlineView::OutlineView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("outlineView"));
    setAttribute(Qt::WA_StyledBackground);
    m_logic = Registry::instance().find<ProjectReportLogic>();
    m_scrollThrottle = new Throttle(kOutlineScrollThrottleMs, this);
    build();
    if (m_logic) {
        m_logic->watch(this, QStringLiteral("outlineView"), [this] { refresh(); });
        connect(m_logic, &ProjectReportLogic::logScrollRequested, this, [this] {
            // The conditions sit inside the throttled call, so they are judged when the scroll
            // runs, not when it was requested. A user who has scrolled up to read is not pulled
            // back down.
            m_scrollThrottle->call([this] {
                if (m_logic && !m_logic->userScrolled && isVisible())
                    scrollToEnd();
            });
        });
    }
    refresh();
}

// Called on each edit of the count field: "05" becomes "5", while a lone "0" stays. Only one zero
// goes per call, so a pasted "007" becomes "07".
QString OutlineView::trimmedCount(const QString& text)
{
    return text.size() >= 2 && text.startsWith(QLatin1Char('0')) ? text.mid(1) : text;
}

// Lays a caption column and a control out as one form row. The row is told to stack below 150 + 20
// + 200 = 370 pixels. It is returned without a parent, so the caller must add it to a layout,
// which then hands it to the content widget.
QWidget* OutlineView::formItem(QWidget* control, const QString& label, const QString& tooltip)
{
    auto* row = new StackingRow(kCaptionWidth + kCaptionSpacing + kLeastControlWidth);
    QBoxLayout* layout = row->rowLayout();
    layout->setSpacing(kCaptionSpacing);
    auto* caption = new QWidget(row);
    caption->setFixedWidth(kCaptionWidth);
    caption->setMinimumHeight(30);
    // Above its control, the caption is as wide as its text, at the left.
    row->onStacked([layout, caption](bool stacked) {
        layout->setSpacing(stacked ? 6 : kCaptionSpacing);
        // `sizeHint()` comes from the caption's own layout, so the fixed width set earlier does
        // not distort it. Going back to side by side restores the 150 pixels, which keeps the
        // controls of all rows aligned.
        caption->setFixedWidth(stacked ? caption->sizeHint().width() : kCaptionWidth);
    });
    auto* captionLayout = new QHBoxLayout(caption);
    captionLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch pushes the text to the right end of the 150 pixel column, next to its control.
    // In a stacked row the caption is no wider than its text, so the stretch has nothing left to
    // fill.
    captionLayout->addStretch();
    auto* text = plainLabel(label, caption);
    text->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    captionLayout->addWidget(text, 0, Qt::AlignBottom);
    if (!tooltip.isEmpty()) {
        auto* help = new PlainLabel(QStringLiteral("ⓘ"), caption);
        help->setToolTip(plainToolTip(tooltip));
        captionLayout->addWidget(help, 0, Qt::AlignBottom);
    }
    layout->addWidget(caption);
    // The size policy decides here, not `setFixedWidth()`, which changes only the minimum and
    // maximum width. A control with any policy other than Fixed takes the free width of the row,
    // up to its own maximum.
    const bool fixedWidth = control->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed;
    layout->addWidget(control, fixedWidth ? 0 : 1);
    if (fixedWidth)
        layout->addStretch(1); // switches and the count field keep their size, at the left
    return row;
}

// Creates the lasting widgets and wires them; values come later from `refresh()`. Where Qt has a
// signal for user edits only (`activated`, `textEdited`), that one is used, so that values written
// by `refresh()` do not come back to the logic as edits.
void OutlineView::build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    auto* head = new QHBoxLayout;
    auto* heading = new PlainLabel(QStringLiteral("大纲生成"), this);
    heading->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    head->addWidget(heading, 1);
    auto* close = new QPushButton(QStringLiteral("✕"), this);
    close->setObjectName(QStringLiteral("outlineViewClose"));
    close->setFlat(true);
    connect(close, &QPushButton::clicked, this, [] { Router::instance().back(); });
    head->addWidget(close);
    layout->addLayout(head);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, which lets the rows stack in a narrow panel
    // instead of being cut off, since there is no horizontal bar. The vertical bar is always on,
    // so the width does not jump when the log outgrows the view.
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // `setValue()` does not emit `actionTriggered`, so `scrollToEnd()` does not mark its own move
    // as the user's. With `valueChanged` the first automatic scroll would switch off all later
    // ones.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
        if (m_logic)
            m_logic->userScrolled = true; // the user's own scroll (bar or wheel)
    });
    auto* content = new QWidget(m_scroll);
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 12, 0);
    rows->setSpacing(20);

    auto* modes = new QWidget;
    auto* modeRow = new QHBoxLayout(modes);
    modeRow->setContentsMargins(0, 0, 0, 0);
    m_aiMode = new QPushButton(QStringLiteral("AI生成"), modes);
    m_ownMode = new QPushButton(QStringLiteral("自有大纲上传"), modes);
    m_ownMode->setToolTip(QStringLiteral("上传已有大纲，系统将自动复制并生成对应结构"));
    for (QPushButton* button : {m_aiMode, m_ownMode}) {
        button->setFixedHeight(40);
        button->setCursor(Qt::PointingHandCursor);
        modeRow->addWidget(button);
    }
    modeRow->addStretch();
    connect(m_aiMode, &QPushButton::clicked, this, [this] {
        if (m_logic)
            m_logic->myselfOutlinesSubmitBoxChange(false);
    });
    connect(m_ownMode, &QPushButton::clicked, this, [this] { openOwnOutline(); });
    rows->addWidget(formItem(modes, QStringLiteral("模式")));

    m_expert = new QComboBox;
    m_expert->setObjectName(QStringLiteral("outlineExpert"));
    m_expert->setPlaceholderText(QStringLiteral("选择专家"));
    m_expert->setMaximumWidth(730);
    // `currentIndexChanged` would also fire for the `clear()` and `setCurrentIndex()` calls in
    // `refresh()` and report a choice nobody made. The item's data holds the expert's id, its text
    // only the label.
    connect(m_expert, &QComboBox::activated, this, [this](int index) {
        if (m_logic)
            m_logic->expertChange(m_expert->itemData(index).toString());
    });
    rows->addWidget(formItem(m_expert, QStringLiteral("写作专家"), QString::fromUtf8(kExpertHelp)));

    m_title = new QLineEdit;
    m_title->setObjectName(QStringLiteral("outlineTitle"));
    m_title->setPlaceholderText(QStringLiteral("请输入需写作的报告标题"));
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_logic)
            m_logic->titleChange(text);
    });
    rows->addWidget(formItem(m_title, QStringLiteral("写作标题")));

    m_require = new QPlainTextEdit;
    m_require->setObjectName(QStringLiteral("outlineRequire"));
    m_require->setPlaceholderText(
        QStringLiteral("如结构层级、重点内容、写作风格或目标读者，以便系统更精准生成符合需求的大纲..."));
    m_require->setFixedHeight(editLinesHeight(m_require->font(), 4) + 16);
    // `QPlainTextEdit` has no signal for user edits only: `textChanged` also fires after
    // `setPlainText()`. Code that fills this field must expect a call to `requireChange()`.
    connect(m_require, &QPlainTextEdit::textChanged, this, [this] {
        if (m_logic)
            m_logic->requireChange(m_require->toPlainText());
    });
    rows->addWidget(formItem(m_require, QStringLiteral("大纲要求(选填)")));

    m_autoFilter = new IosSwitch;
    m_autoFilter->setObjectName(QStringLiteral("outlineAutoFilter"));
    connect(m_autoFilter, &IosSwitch::toggled, this, [this](bool on) {
        if (m_logic)
            m_logic->isAutoFilterChange(on);
    });
    rows->addWidget(formItem(m_autoFilter, QStringLiteral("是否匹配项目文件")));
    m_writingPoints = new IosSwitch;
    m_writingPoints->setObjectName(QStringLiteral("outlineWritingPoints"));
    connect(m_writingPoints, &IosSwitch::toggled, this, [this](bool on) {
        if (m_logic)
            m_logic->isOpenWPChange(on);
    });
    rows->addWidget(formItem(m_writingPoints, QStringLiteral("是否生成写作要点"),
        QStringLiteral("在生成大纲的同时，系统将为各章节同步生成写作思路与要点")));

    auto* count = new QWidget;
    auto* countRow = new QHBoxLayout(count);
    countRow->setContentsMargins(0, 0, 0, 0);
    m_wordCount = new QLineEdit(count);
    m_wordCount->setObjectName(QStringLiteral("outlineWordCount"));
    m_wordCount->setFixedWidth(160);
    m_wordCount->setAlignment(Qt::AlignCenter);
    m_wordCount->setPlaceholderText(QStringLiteral("请输入文章总字数"));
    // Accepts digits or an empty field, so a sign, a decimal point or a space cannot be typed. The
    // leading zero is left to the handler below.
    m_wordCount->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_wordCount));
    connect(m_wordCount, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString trimmed = trimmedCount(text);
        // Typing 5 after 0 gives "05"; the field is set to "5" with the cursor behind it, at
        // position 1. `setText()` does not emit `textEdited`, so the correction does not call this
        // handler again, and the logic gets the trimmed text.
        if (trimmed != text) {
            m_wordCount->setText(trimmed);
            m_wordCount->setCursorPosition(int(trimmed.size()));
        }
        if (m_logic)
            m_logic->numChange(trimmed);
    });
    countRow->addWidget(m_wordCount);
    countRow->addWidget(new PlainLabel(QStringLiteral("万字"), count));
    countRow->addStretch();
    // The whole row is kept in a member, caption included, because `refresh()` shows it only while
    // writing points are switched on.
    m_wordCountRow = formItem(count, QStringLiteral("文章总字数"));
    rows->addWidget(m_wordCountRow);

    m_log = new QWidget;
    m_log->setObjectName(QStringLiteral("outlineLog"));
    m_logLayout = new QVBoxLayout(m_log);
    m_logLayout->setContentsMargins(0, 0, 0, 0);
    m_logLayout->setSpacing(20);
    rows->addWidget(m_log);
    rows->addStretch();
    // `setWidget()` comes after the content has its layout, as `QScrollArea` requires, and makes
    // the scroll area the owner of the content.
    m_scroll->setWidget(content);
    layout->addWidget(m_scroll, 1);

    // The action buttons and the start button sit below the scroll area, not in it, so they stay
    // in reach however long the log grows.
    m_actions = new QWidget(this);
    auto* actions = new QHBoxLayout(m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->addStretch();
    layout->addWidget(m_actions);

    m_start = new QPushButton(this);
    m_start->setObjectName(QStringLiteral("outlineStart"));
    m_start->setFixedHeight(40);
    m_start->setCursor(Qt::PointingHandCursor);
    m_start->setStyleSheet(QStringLiteral("QPushButton { background: #257CFF; color: white; border: none;"
                                          " border-radius: 8px; font-size: 16px; } QPushButton:disabled"
                                          " { background: #9DBFF5; }"));
    connect(m_start, &QPushButton::clicked, this, [this] { onStart(); });
    layout->addWidget(m_start);
}

// Switches to the own-outline mode first and then opens the text dialog. The dialog's callbacks
// hold a guarded pointer to the logic instead of this view, so they do not depend on the view
// still being there.
void OutlineView::openOwnOutline()
{
    if (!m_logic)
        return;
    m_logic->myselfOutlinesSubmitBoxChange(true);
    QPointer<ProjectReportLogic> logic(m_logic);
    Router::instance().dialog(
        [logic]() -> QWidget* {
            auto* box = new QWidget;
            box->setObjectName(QStringLiteral("ownOutlineDialog"));
            box->setAttribute(Qt::WA_StyledBackground);
            box->setStyleSheet(QStringLiteral("#ownOutlineDialog { background: white; border-radius: 10px; }"));
            keepGroundTheme(box, Qt::white);
            auto* layout = new QVBoxLayout(box);
            layout->setContentsMargins(20, 16, 20, 16);
            auto* head = new QHBoxLayout;
            auto* title = new PlainLabel(QStringLiteral("自有大纲"), box);
            title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
            head->addWidget(title, 1);
            auto* close = new QPushButton(QStringLiteral("✕"), box);
            close->setFlat(true);
            head->addWidget(close);
            layout->addLayout(head);
            auto* text = new QPlainTextEdit(box);
            text->setObjectName(QStringLiteral("ownOutlineText"));
            text->setPlaceholderText(QStringLiteral("请复制你的大纲，会为你生成大纲列表"));
            // The height follows the font, from 8 to 16 lines plus 16 pixels: with a line spacing
            // of 20 that is 176 to 336 pixels.
            const int line = text->fontMetrics().lineSpacing();
            text->setMinimumHeight(line * 8 + 16);
            text->setMaximumHeight(line * 16 + 16);
            // The text is filled in before `textChanged` is connected, so loading it is not
            // written back as an edit. What was typed earlier appears again when the dialog is
            // reopened.
            if (logic)
                text->setPlainText(logic->outlineContent);
            // Each edit goes straight into the logic, which is why the submit button has nothing
            // left to save.
            QObject::connect(text, &QPlainTextEdit::textChanged, box, [logic, text] {
                if (logic)
                    logic->outlineContent = text->toPlainText();
            });
            layout->addWidget(text, 1);
            auto* buttons = new QHBoxLayout;
            buttons->addStretch();
            auto* cancel = new QPushButton(QStringLiteral("取消"), box);
            cancel->setObjectName(QStringLiteral("ownOutlineCancel"));
            auto* submit = new QPushButton(QStringLiteral("提交"), box);
            submit->setObjectName(QStringLiteral("ownOutlineSubmit"));
            buttons->addWidget(cancel);
            buttons->addWidget(submit);
            layout->addLayout(buttons);
            // Shared by ✕ and "取消": both return to the AI mode before closing. "提交" only closes,
            // so the own-outline mode stays on.
            auto discard = [logic] {
                if (logic)
                    logic->myselfOutlinesSubmitBoxChange(false);
                Router::instance().back();
            };
            QObject::connect(close, &QPushButton::clicked, box, discard);
            QObject::connect(cancel, &QPushButton::clicked, box, discard);
            QObject::connect(submit, &QPushButton::clicked, box, [] { Router::instance().back(); });
            return box;
        },
        {.name = QStringLiteral("ownOutlineDialog"), .barrierDismissible = false, .width = 640});
}

// The log's length decides what the button does: with no entry or one it asks for the outline,
// from two entries on it leaves the panel. A click during an answer is ignored.
void OutlineView::onStart()
{
    if (!m_logic || m_logic->isAnswering)
        return;
    if (m_logic->logList.size() < 2)
        m_logic->sendMsgOutline();
    else
        Router::instance().back();
}

// Builds the bubble of one log entry, shaped as a `role` and a `content` object with the text in
// its own `content`. User text gets an avatar and a plain label, the assistant's answer a Markdown
// label.
QWidget* OutlineView::logItem(const Json& item, int index)
{
    const ReportPalette palette = ReportPalette::current();
    auto* bubble = new QWidget;
    bubble->setObjectName(QStringLiteral("outlineLogItem"));
    bubble->setProperty("logIndex", index);
    const QString role = textOfJson(item, "role");
    // `value()` throws on anything but an object, hence the check before it. A missing or
    // malformed `content` ends up as empty text.
    const auto content = item.is_object() ? item.value("content", Json::object()) : Json::object();
    QString text = textOfJson(content, "content");
    auto* layout = new QHBoxLayout(bubble);
    layout->setContentsMargins(12, 10, 12, 10);
    bubble->setAttribute(Qt::WA_StyledBackground);
    if (role == QLatin1String("user")) {
        bubble->setStyleSheet(
            QStringLiteral("#outlineLogItem { background: %1; border-radius: 10px; }").arg(palette.question.name()));
        auto* avatar = new PlainLabel(QStringLiteral("p"), bubble);
        avatar->setFixedSize(28, 28);
        avatar->setAlignment(Qt::AlignCenter);
        avatar->setStyleSheet(QStringLiteral("background: #257CFF; color: white; border-radius: 14px;"));
        layout->addWidget(avatar, 0, Qt::AlignTop);
        auto* label = plainLabel(text, bubble);
        label->setObjectName(QStringLiteral("outlineLogText"));
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setStyleSheet(QStringLiteral("font-size: 15px;"));
        layout->addWidget(label, 1);
        return bubble;
    }
    // An entry with another role still gets a widget, of zero height, so positions in the log
    // layout keep matching the indexes in `logList`.
    if (role != QLatin1String("assistant")) {
        bubble->setFixedHeight(0);
        return bubble;
    }
    bubble->setStyleSheet(
        QStringLiteral("#outlineLogItem { border: 1px solid %1; border-radius: 10px; }").arg(palette.divider.name()));
    auto* column = new QVBoxLayout;
    // The answer's Markdown through our renderer (no HTML, no images), never Qt's own, which
    // would render markup in it and load the pictures it names, local files included.
    auto* answer = markdownLabel(text.isEmpty() ? QStringLiteral("生成失败，请重新生成") : text, bubble);
    answer->setObjectName(QStringLiteral("outlineLogText"));
    answer->setWordWrap(true);
    answer->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    answer->setStyleSheet(QStringLiteral("font-family: SimSun; font-size: 16px;"));
    // `QLabel` emits `linkActivated` only while it does not open external links itself, so
    // `setOpenExternalLinks()` must stay off for clicks to reach `SafeLink`.
    connect(answer, &QLabel::linkActivated, this, [](const QString& link) { SafeLink::open(link); });
    column->addWidget(answer);
    // Only the newest bubble can show the waiting note. The cast to int comes before the
    // subtraction, so an empty list gives -1 instead of a huge unsigned number.
    const bool last = m_logic && index == int(m_logic->logList.size()) - 1;
    if (last && m_logic->isThinking) {
        auto* waiting = new PlainLabel(QStringLiteral("(项目资料较多时思考时间较长)..."), bubble);
        waiting->setObjectName(QStringLiteral("outlineWaiting"));
        waiting->setAlignment(Qt::AlignCenter);
        column->addWidget(waiting);
    }
    layout->addLayout(column, 1);
    return bubble;
}

// Copies the logic's state into the widgets. Log bubbles and action buttons are rebuilt from
// scratch on each call, so no pointer to one of them may be kept beyond it. The palette is read
// anew as well, so a changed theme shows at the next update.
void OutlineView::refresh()
{
    if (!m_logic)
        return;
    const ReportPalette palette = ReportPalette::current();
    setStyleSheet(QStringLiteral("#outlineView { background: %1; border-radius: 10px; } QLabel { color: %2; }")
                      .arg(palette.dialog.name(), palette.text.name()));
    m_aiMode->setStyleSheet(outlineButtonStyle(!m_logic->ownOutlineOpen));
    m_ownMode->setStyleSheet(outlineButtonStyle(m_logic->ownOutlineOpen));
    m_expert->clear();
    for (const auto& expert : m_logic->experts)
        m_expert->addItem(textOfJson(expert, "label"), textOfJson(expert, "value"));
    // The list must be refilled before this lookup. An unknown or empty `expertId` that matches no
    // item gives -1, which selects nothing and lets the placeholder show.
    m_expert->setCurrentIndex(m_expert->findData(m_logic->expertId));
    const auto& form = m_logic->outlineForm;
    // `setText()` moves the cursor to the end, which would disturb someone typing in the middle of
    // the title. The word count below is guarded in the same way.
    if (!m_title->hasFocus())
        m_title->setText(textOfJson(form, "title"));
    m_autoFilter->setCheckedSilently(form.value("autoFilter", false));
    const bool writingPoints = form.value("openWP", false);
    m_writingPoints->setCheckedSilently(writingPoints);
    m_wordCountRow->setVisible(writingPoints);
    if (!m_wordCount->hasFocus())
        m_wordCount->setText(m_logic->wordCountText);

    clearLayoutDetached(m_logLayout);
    int index = 0;
    for (const auto& item : m_logic->logList)
        m_logLayout->addWidget(logItem(item, index++));

    clearLayoutDetached(m_actions->layout());
    // Clearing the layout also removed the stretch that keeps the buttons at the right, so it is
    // added again before them. `QLayout` itself has no `addStretch()`; the cast holds because
    // `build()` gives this widget a `QHBoxLayout`.
    static_cast<QHBoxLayout*>(m_actions->layout())->addStretch();
    for (const auto& action : m_logic->logActions) {
        auto* button
            = new QPushButton(m_logic->isAnswering ? QStringLiteral("…") : textOfJson(action, "name"), m_actions);
        button->setObjectName(QStringLiteral("outlineAction"));
        button->setEnabled(!m_logic->isAnswering);
        // The entry's name is only the label: a click on any action button sends the outline
        // request.
        connect(button, &QPushButton::clicked, this, [this] {
            if (m_logic)
                m_logic->sendMsgOutline();
        });
        m_actions->layout()->addWidget(button);
    }
    m_start->setEnabled(!m_logic->isAnswering);
    // Answering is tested first, so a running request reads "生成中…" even while the outline is still
    // empty. Otherwise the label is "开始" for an empty outline and "去编辑" for a filled one.
    m_start->setText(m_logic->isAnswering ? QStringLiteral("生成中…")
            : m_logic->outlineEmpty()     ? QStringLiteral("开始")
                                          : QStringLiteral("去编辑"));
}

void OutlineView::scrollToEnd()
{
    QScrollBar* bar = m_scroll->verticalScrollBar();
    bar->setValue(bar->maximum());
}
