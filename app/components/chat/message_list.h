// The message list of a chat: one MessageCard per message of the engine, in a scroll area whose
// bar is always shown. A change with update ids rebuilds only those cards ("chatCardItem<i>"); a
// change without ids, or one that changed the number of messages, rebuilds the list. Only the
// user's own scrolling sets `userScrolled` (the engine's ScrollFollower watches the bar).
#pragma once

#include "components/chat/message_card.h"

#include <QScrollArea>
#include <vector>

class ChatEngine;
class QVBoxLayout;

class MessageList : public QScrollArea {
    Q_OBJECT
public:
    MessageList(ChatEngine& engine, QWidget* parent = nullptr);

    // The page's state the cards read (hover, chosen expert, code cards); rebuilds every card.
    void setViewState(const chat_card::ViewState& state);
    // The same without a rebuild (the caller rebuilds the cards that changed).
    void setViewStateQuietly(const chat_card::ViewState& state) { m_state = state; }
    const chat_card::ViewState& viewState() const { return m_state; }
    // `ids` empty: every card; else the cards named by the ids.
    void rebuild(const QStringList& ids = {});
    // A card's hover: the view state follows, and the cards it concerns are rebuilt once the
    // card's own event has returned.
    void hoverChange(int index, bool hovered);
    MessageCard* card(int index) const;
    int cardCount() const { return int(m_cards.size()); }

signals:
    // Every card's signals, handed on (the page connects them once).
    void cardBuilt(MessageCard* card);

private:
    void rebuildCard(int index);
    void retire(MessageCard* card);

    ChatEngine& m_engine;
    chat_card::ViewState m_state;
    QWidget* m_content;
    QVBoxLayout* m_column;
    std::vector<MessageCard*> m_cards;
};
