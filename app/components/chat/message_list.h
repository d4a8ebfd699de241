// The message list of a chat: one MessageCard per message of the engine, in a scroll area whose
// bar is always shown. Cards are built from the last one up to the view and the cache extent above
// it (panel_layout); a spacer of estimated height stands for the older messages, whose cards are
// built as the view scrolls up to them. A change with update ids updates only those cards
// ("chatCardItem<i>"): a card whose look stays takes the new texts in place (a streamed piece), any
// other is built again. A change without ids that keeps the messages or appends to them (a reply's
// end, a send) keeps the built cards (each takes its texts, or is built again when its look
// changed) and adds the new ones; any other change without ids rebuilds the list. Only the user's
// own scrolling sets `userScrolled` (the engine's ScrollFollower watches the bar). A rebuilt list
// opens at its end, and a view at the end stays at the end while heights change above it.
#pragma once

#include "components/chat/message_card.h"

#include <QScrollArea>
#include <vector>

class ChatEngine;
class QSpacerItem;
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
    // `ids` empty: every card (in place while the list shows the same messages); else the cards
    // named by the ids.
    void rebuild(const QStringList& ids = {});
    // A card's hover: the view state follows, and the cards it concerns are rebuilt once the
    // card's own event has returned.
    void hoverChange(int index, bool hovered);
    // nullptr for a message whose card is not built yet (above `firstBuiltCard()`).
    MessageCard* card(int index) const;
    int cardCount() const { return int(m_cards.size()); }
    int firstBuiltCard() const { return m_first; }

signals:
    // Every card's signals, handed on (the page connects them once).
    void cardBuilt(MessageCard* card);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int cardWidth() const;
    void rebuildCard(int index);
    void retire(MessageCard* card);
    bool keepsBuiltCards(int count) const;
    // Builds cards upwards until `pixels` of them are added (or all are built); their height.
    int buildAbove(int pixels);
    // Builds the cards that come within the cache extent of the view at `value`.
    void fillAbove(int value);
    int spacerHeight() const { return m_first * m_estimate; }

    ChatEngine& m_engine;
    chat_card::ViewState m_state;
    QWidget* m_content;
    QVBoxLayout* m_column;
    QSpacerItem* m_above; // the messages above the built cards
    std::vector<MessageCard*> m_cards; // nullptr above m_first
    int m_first = 0;
    int m_estimate = 0; // a card's estimated height (the last built batch's mean)
    int m_restoreValue = -1; // the bar's value once the range includes the new cards
    bool m_atEnd = true; // the view shows the list's end and keeps it as heights change
};
