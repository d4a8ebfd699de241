#include "components/chat/message_list.h"

#include "components/chat/panel_layout.h"
#include "components/chat_engine/chat_engine.h"

#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <utility>

MessageList::MessageList(ChatEngine& engine, QWidget* parent)
    : QScrollArea(parent)
    , m_engine(engine)
    , m_content(new QWidget(this))
    , m_column(new QVBoxLayout(m_content))
    , m_above(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed))
{
    setObjectName(QStringLiteral("messageList"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { width: 8px; background: transparent; }"
                       "QScrollBar::handle:vertical { background: #8A8F99; border-radius: 4px; min-height: 24px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"));
    m_column->addItem(m_above);
    m_column->addStretch();
    setWidget(m_content);
    m_engine.scroll().follow(verticalScrollBar());
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        m_atEnd = value >= verticalScrollBar()->maximum();
        fillAbove(value);
    });
    // Built above the view, the cards keep it on what it showed; a view at the end stays there
    // whatever changes height above it (a long answer laid out at a new width, a narrower list).
    // The range changes before the frame that shows it is painted, so nothing on screen moves.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (m_restoreValue >= 0)
            verticalScrollBar()->setValue(std::min(std::exchange(m_restoreValue, -1), maximum));
        else if (m_atEnd)
            verticalScrollBar()->setValue(maximum);
    });
    connect(&m_engine, &ChatEngine::changed, this, [this](const QStringList& ids) {
        rebuild(ids);
        m_engine.scroll().scrollToBottom();
    });
    rebuild();
}

void MessageList::setViewState(const chat_card::ViewState& state)
{
    m_state = state;
    rebuild();
}

MessageCard* MessageList::card(int index) const
{
    return index >= 0 && size_t(index) < m_cards.size() ? m_cards[size_t(index)] : nullptr;
}

void MessageList::rebuild(const QStringList& ids)
{
    const int count = m_engine.messages().size();
    if (!ids.isEmpty() && size_t(count) == m_cards.size()) {
        for (int i = m_first; i < count; ++i)
            if (ids.contains(m_engine.config().rebuildId(i)))
                rebuildCard(i);
        return;
    }
    if (keepsBuiltCards(count)) {
        const int built = int(m_cards.size());
        for (int i = m_first; i < built; ++i)
            rebuildCard(i);
        m_cards.resize(size_t(count), nullptr);
        for (int i = built; i < count; ++i)
            rebuildCard(i);
        return;
    }
    for (MessageCard* card : m_cards)
        retire(card);
    m_cards.assign(size_t(count), nullptr);
    m_first = count;
    m_restoreValue = -1;
    buildAbove(viewport()->height() + panel_layout::kListCacheExtent);
    // Another conversation opens at its end, in its first frame.
    m_atEnd = true;
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    fillAbove(verticalScrollBar()->value());
}

// The list is the same or grew at its end (a reply's end, a send, a greeting): the built cards show
// the same messages, and each takes its change in place (most have none).
bool MessageList::keepsBuiltCards(int count) const
{
    if (size_t(count) < m_cards.size() || m_first >= int(m_cards.size()))
        return false;
    const auto& messages = m_engine.messages();
    for (int i = m_first; i < int(m_cards.size()); ++i)
        if (m_cards[size_t(i)]->message().value("id", Json()) != messages.at(i).value("id", Json()))
            return false;
    return true;
}

int MessageList::buildAbove(int pixels)
{
    int built = 0;
    int cards = 0;
    while (m_first > 0 && built < pixels) {
        --m_first;
        rebuildCard(m_first);
        MessageCard* card = m_cards[size_t(m_first)];
        const int width = card->minimumWidth();
        built += (card->hasHeightForWidth() ? card->heightForWidth(width) : card->sizeHint().height())
            + m_column->spacing();
        ++cards;
    }
    if (cards > 0)
        m_estimate = built / cards;
    m_above->changeSize(0, spacerHeight(), QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_column->invalidate();
    return built;
}

// Only for the user's scrolling: following the end, the view passes the older messages on its way.
void MessageList::fillAbove(int value)
{
    const int missing = spacerHeight() + panel_layout::kListCacheExtent - value;
    if (m_first == 0 || missing <= 0 || !m_engine.scroll().userScrolled())
        return;
    const int spacerBefore = spacerHeight();
    const int built = buildAbove(missing + panel_layout::kListCacheExtent);
    if (built != spacerBefore - spacerHeight()) // else the height above the view is the same
        m_restoreValue = std::max(0, value + built + spacerHeight() - spacerBefore);
}

// A card goes once control is back in the event loop: the change that rebuilds it may come from
// one of its own signals (the edit's "保存" ends the edit, then asks for the resend).
void MessageList::retire(MessageCard* card)
{
    if (!card)
        return;
    m_column->removeWidget(card);
    // Hidden under the pointer it would report a leave, and its hover rebuild the card again.
    disconnect(card, &MessageCard::hoverChanged, nullptr, nullptr);
    card->hide();
    card->deleteLater();
}

void MessageList::rebuildCard(int index)
{
    MessageCard* old = m_cards[size_t(index)];
    if (old && old->takeTexts(m_state))
        return; // a streamed piece: only the bodies' texts changed

    auto* card = new MessageCard(m_engine, index, m_state, m_content, old);
    if (old) {
        delete m_column->replaceWidget(old, card); // the layout item, not the card
        retire(old);
    } else {
        m_column->insertWidget(1 + index - m_first, card, 0, Qt::AlignHCenter);
    }
    card->setMinimumWidth(cardWidth());
    // Shown now: a layout only shows its new widgets later, and would meanwhile lay the list out
    // without the card, the view falling to the top.
    card->show();
    m_cards[size_t(index)] = card;
    emit cardBuilt(card);
}

int MessageList::cardWidth() const
{
    return std::min(chat_card::kMaxWidth, std::max(200, viewport()->width() - 20));
}

// The cards follow the view's width (a window resize, the preview pane opening or closing).
void MessageList::resizeEvent(QResizeEvent* event)
{
    const int width = cardWidth();
    for (MessageCard* card : m_cards)
        if (card)
            card->setMinimumWidth(width);
    QScrollArea::resizeEvent(event);
}

void MessageList::hoverChange(int index, bool hovered)
{
    if (m_state.hoverIndex == index && m_state.itemHover == hovered)
        return;
    const int previous = m_state.hoverIndex;
    m_state.hoverIndex = index;
    m_state.itemHover = hovered;
    QStringList ids{m_engine.config().rebuildId(index)};
    if (previous != index && previous >= 0)
        ids << m_engine.config().rebuildId(previous);
    QMetaObject::invokeMethod(
        this, [this, ids] { rebuild(ids); }, Qt::QueuedConnection);
}
