/*
 * Shows a tabbed emoji grid and writes what is chosen into a text field. EmojiLayout fills the
 * grid from EmojiRecents or EmojiTable when the tab changes; a click or a pick from the variants
 * menu goes through choose, which records it and emits emojiSelected. ChatEmojiView takes that
 * signal and backspacePressed, lets EmojiText work out the new text and has applyText edit the
 * document. Cell sizes depend on the viewport width and m_emojiSize, so fitCells has to run after
 * either changes.
 */
#include "widgets/chat/emoji/chat_emoji_view.h"

#include "framework/plain_label.h"
#include "res/fonts.h"
#include "widgets/chat/emoji/emoji_recents.h"
#include "widgets/chat/emoji/emoji_text.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmora_common {

namespace {

// Set only on items that have variants; on the others data() gives an invalid QVariant, which
// variantsOf turns into an empty list.
constexpr int kEmojiVariantsRole = Qt::UserRole + 1;

// The tab marks: a clock, a face, a paw, a fast-food sign, a runner, city buildings, a light
// bulb, symbols, flags.
const char16_t* const kEmojiTabMarks[EmojiTable::kTabCount] = {u"\U0001F552", u"\U0001F600", u"\U0001F43E",
    u"\U0001F354", u"\U0001F3C3", u"\U0001F3D9", u"\U0001F4A1", u"\U0001F523", u"\U0001F3F3"};

QFont emojiFont(int pixelSize)
{
    QFont font = emojiOnly(QFont());
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

EmojiLayout::EmojiLayout(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(kHeight);
    // Window colours this widget's own background, Base that of the list, which inherits the
    // palette.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    setPalette(palette);

    m_tabs = new QTabBar(this);
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    m_tabs->setFont(emojiFont(16));
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab{color:#8E9AB0;padding:4px;border:none;}"
                                         "QTabBar::tab:selected{color:#0089FF;border-bottom:2px solid #0089FF;}"));
    // The marks stand in EmojiTab order, because currentTab and showTab cast between tab index and
    // enum value.
    for (const char16_t* mark : kEmojiTabMarks)
        m_tabs->addTab(QString::fromUtf16(mark));

    m_backspace = new QToolButton(this);
    m_backspace->setText(QStringLiteral("⌫"));
    m_backspace->setAutoRaise(true);
    m_backspace->setStyleSheet(QStringLiteral("QToolButton{color:#0089FF;font-size:18px;border:none;}"));
    m_backspace->setCursor(Qt::PointingHandCursor);
    connect(m_backspace, &QToolButton::clicked, this, &EmojiLayout::backspacePressed);

    m_grid = new QListWidget(this);
    m_grid->setViewMode(QListView::IconMode);
    m_grid->setMovement(QListView::Static);
    m_grid->setResizeMode(QListView::Adjust);
    m_grid->setUniformItemSizes(true);
    m_grid->setSpacing(0);
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // 28 - 6 = 22 pixels, the same subtraction setEmojiSize makes.
    m_grid->setFont(emojiFont(kMaxEmojiSize - 6));
    // A scroll area's mouse and context menu events arrive at its viewport, so the filter sits
    // there and not on the list.
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(item->text()); });
    // The item is looked up when the timer fires, not at the press, so no item pointer is kept
    // that a refill of the grid could delete. Over an empty spot itemAt gives null, which
    // variantsOf accepts.
    connect(m_longPress.get(), &OneShotTimer::timeout, this,
        [this] { offerVariants(m_grid->itemAt(m_pressAt), m_pressGlobal); });

    m_noRecents = new PlainLabel(QStringLiteral("No Recents"), this);
    m_noRecents->setAlignment(Qt::AlignCenter);
    m_noRecents->setStyleSheet(QStringLiteral("color:rgba(0,0,0,66);font-size:20px;"));

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_tabs, 1);
    top->addWidget(m_backspace);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(top);
    // The grid and the notice take the same space; showTab makes exactly one of them visible.
    column->addWidget(m_grid, 1);
    column->addWidget(m_noRecents, 1);

    // Connected only now: adding the first tab already changes the current index, and showTab
    // needs the grid and the notice to exist. The direct call then fills the grid, as index 0 is
    // already current and no signal would come.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { showTab(EmojiTab(index)); });
    showTab(EmojiTab::recent);
}

EmojiTab EmojiLayout::currentTab() const
{
    return EmojiTab(m_tabs->currentIndex());
}

void EmojiLayout::showTab(EmojiTab tab)
{
    // Keeps the tab bar and the grid in step: a call for another tab only sets the index, and the
    // signal's call, now with equal values, fills the grid once. A call for the current tab
    // refills it, which reloads the recents.
    if (m_tabs->currentIndex() != int(tab)) {
        m_tabs->setCurrentIndex(int(tab)); // comes back here through currentChanged
        return;
    }
    m_grid->clear();
    if (tab == EmojiTab::recent) {
        for (const QString& emoji : EmojiRecents::load())
            m_grid->addItem(emoji);
    } else {
        for (const EmojiTable::Entry& entry : EmojiTable::tab(tab)) {
            auto* item = new QListWidgetItem(entry.emoji, m_grid);
            if (!entry.variants.isEmpty())
                item->setData(kEmojiVariantsRole, entry.variants);
        }
    }
    const bool empty = m_grid->count() == 0;
    m_grid->setVisible(!empty);
    m_noRecents->setVisible(empty);
    m_grid->scrollToTop();
    fitCells();
}

QStringList EmojiLayout::variantsOf(const QListWidgetItem* item)
{
    return item ? item->data(kEmojiVariantsRole).toStringList() : QStringList();
}

// Does not refill the grid, so recents on show keep their order until showTab runs again.
void EmojiLayout::choose(const QString& emoji)
{
    EmojiRecents::remember(emoji);
    emit emojiSelected(emoji);
}

// The menu lists the item's own form first, then its variants, so five variants make six entries.
// The item is read only before exec, which runs its own event loop until the menu closes; closing
// it without a choice gives null and nothing is sent.
void EmojiLayout::offerVariants(QListWidgetItem* item, const QPoint& globalPos)
{
    const QStringList variants = variantsOf(item);
    if (variants.isEmpty())
        return;
    QMenu menu(this);
    menu.setFont(emojiFont(m_emojiSize - 6));
    for (const QString& variant : QStringList(item->text()) + variants)
        menu.addAction(variant);
    if (QAction* chosen = menu.exec(globalPos))
        choose(chosen->text());
}

bool EmojiLayout::eventFilter(QObject* watched, QEvent* event)
{
    // Skin tones: a long press or the context menu on an emoji that has them.
    if (watched == m_grid->viewport()) {
        // The view narrows when its scroll bar shows: the cells follow.
        if (event->type() == QEvent::Resize)
            fitCells();
        // Handled here to the end: returning true keeps the event from the list.
        if (event->type() == QEvent::ContextMenu) {
            auto* menuEvent = static_cast<QContextMenuEvent*>(event);
            offerVariants(m_grid->itemAt(menuEvent->pos()), menuEvent->globalPos());
            return true;
        }
        // The press still goes on to the list, which needs it to report clicks. A release within
        // 500 ms stops the timer, so a short tap opens no menu.
        if (event->type() == QEvent::MouseButtonPress) {
            auto* press = static_cast<QMouseEvent*>(event);
            m_pressAt = press->position().toPoint();
            m_pressGlobal = press->globalPosition().toPoint();
            m_longPress->start(kLongPress);
        }
        if (event->type() == QEvent::MouseButtonRelease)
            m_longPress->stop();
    }
    return QWidget::eventFilter(watched, event);
}

void EmojiLayout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitCells();
}

// The size must be above 6, since QFont takes only positive pixel sizes.
void EmojiLayout::setEmojiSize(int size)
{
    m_emojiSize = size;
    m_grid->setFont(emojiFont(size - 6));
    fitCells();
}

void EmojiLayout::fitCells()
{
    // Each emoji at most its size and at most a seventh of the width. The grid wraps a cell that
    // ends on the viewport's last pixel, so seven cells take less than the whole width.
    const int available = m_grid->viewport()->width() - 1;
    // With a viewport 351 wide, 350 / 7 gives cells 50 wide and min(50, 28 + 8) = 36 high; at 200
    // wide, 199 / 7 gives 28 by 28. The lower bound of 1 keeps the grid size valid while the
    // viewport has no width yet.
    const int cell = std::max(1, available / kColumns);
    m_grid->setGridSize(QSize(cell, std::min(cell, m_emojiSize + 8)));
    m_grid->setIconSize(QSize(std::min(cell, m_emojiSize), std::min(cell, m_emojiSize)));
}

ChatEmojiView::ChatEmojiView(QTextEdit* controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
{
    m_layout = new EmojiLayout(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_layout);
    connect(m_layout, &EmojiLayout::emojiSelected, this, &ChatEmojiView::append);
    connect(m_layout, &EmojiLayout::backspacePressed, this, &ChatEmojiView::backspace);
}

// m_controller is a QPointer, so it turns null when the field is destroyed and the choice then
// changes nothing.
void ChatEmojiView::append(const QString& emoji)
{
    if (m_controller)
        applyText(EmojiText::append(m_controller->toPlainText(), emoji));
}

void ChatEmojiView::backspace()
{
    if (m_controller)
        applyText(EmojiText::backspace(m_controller->toPlainText()));
}

// Callers check m_controller first; it is used here without a test.
void ChatEmojiView::applyText(const QString& text)
{
    // Only the tail that differs is rewritten, so what comes before it (mentions included)
    // stays as it is; the caret goes to the end.
    const QString old = m_controller->toPlainText();
    // Counts the UTF-16 units both texts share from the start. Appending to "Hi" gives 2, the
    // whole old text, so nothing is selected; removing an emoji of two units from the end of "Hi"
    // plus that emoji also gives 2, and units 2 to 4 are selected.
    qsizetype same = 0;
    while (same < old.size() && same < text.size() && old.at(same) == text.at(same))
        ++same;
    QTextCursor cursor(m_controller->document());
    cursor.setPosition(int(same));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    // insertText replaces the selection, so an empty tail simply deletes it.
    cursor.insertText(text.mid(same));
    cursor.movePosition(QTextCursor::End);
    // The cursor is separate from the field's own, so the caret moves only when it is set back.
    m_controller->setTextCursor(cursor);
}

} // namespace velmora_common
