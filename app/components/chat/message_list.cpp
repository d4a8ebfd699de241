#include "components/chat/message_list.h"

#include "components/chat_engine/chat_engine.h"

#include <QScrollBar>
#include <QVBoxLayout>

MessageList::MessageList(ChatEngine& engine, QWidget* parent)
    : QScrollArea(parent)
    , m_engine(engine)
    , m_content(new QWidget(this))
    , m_column(new QVBoxLayout(m_content))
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
    m_column->addStretch();
    setWidget(m_content);
    m_engine.scroll().follow(verticalScrollBar());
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
        for (int i = 0; i < count; ++i)
            if (ids.contains(m_engine.config().rebuildId(i)))
                rebuildCard(i);
        return;
    }
    for (MessageCard* card : m_cards)
        retire(card);
    m_cards.assign(size_t(count), nullptr);
    for (int i = 0; i < count; ++i)
        rebuildCard(i);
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
    auto* card = new MessageCard(m_engine, index, m_state, m_content, old);
    if (old) {
        m_column->replaceWidget(old, card);
        retire(old);
    } else {
        m_column->insertWidget(index, card, 0, Qt::AlignHCenter);
    }
    card->setMinimumWidth(std::min(chat_card::kMaxWidth, std::max(200, viewport()->width() - 20)));
    m_cards[size_t(index)] = card;
    emit cardBuilt(card);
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
