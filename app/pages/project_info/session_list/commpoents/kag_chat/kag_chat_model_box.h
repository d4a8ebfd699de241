// The question-answering dialog "知识库问答" of one KAG base: a 914 x 600 card over the whole
// window with the message cards, the input and the floating selection toolbar. Each question is
// posted alone to "/im-p/api/v1/kag/submit" and its streamed events build one answer; the stream
// belongs to the dialog (closing aborts it) and changes only the record it created. Nothing of the
// conversation is kept.
#pragma once

#include "framework/one_shot_timer.h"
#include "pages/project_info/session_list/commpoents/kag_chat/kag_chat_events.h"
#include "utils/http/request_options.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class KagChatCard;
class KagChatInput;
class QScrollArea;
class QVBoxLayout;
class StreamReply;
class SelectionToolBar;

class KAGChatModelBox : public QWidget {
    Q_OBJECT
public:
    KAGChatModelBox(QString baseId, QString baseUuid, QString projectId, QWidget* parent = nullptr);

    // Shows the dialog over the whole window (a click outside the card closes it).
    static void open(const QString& baseId, const QString& baseUuid, const QString& projectId);

    // Sends the input as a question.
    void sendMsg();
    // Asks the failed question at `index` again: a new exchange with its text; its mark goes.
    void resend(int index);

    const QList<Json>& messages() const { return m_messages; }
    const kag_chat::Flags& flags() const { return m_flags; }
    bool userScrolled() const { return m_userScrolled; }
    const HeaderList& streamHeaders() const { return m_streamHeaders; }
    KagChatInput* input() const { return m_input; }
    QScrollArea* messageList() const { return m_list; }
    QWidget* card() const { return m_card; }
    KagChatCard* cardAt(int index) const;
    SelectionToolBar* toolBar() const { return m_toolBar; }
    const QString& selectedText() const { return m_selectedText; }

signals:
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildCard();
    void streamChat(const Json& body, int index);
    // Appends the exchange of `input` and streams its answer.
    void ask(const QString& input);
    // The questions of this base asked and not answered (unsent_questions): they come back as
    // failed exchanges when the dialog opens; one is forgotten once its answer's first event came
    // or it is sent again.
    QString keptKey() const;
    void restoreKept();
    void forgetKept(int index);
    void applyEvent(int index, const Json& event);
    // The question before answer `index` shows its failure and a resend.
    void markQuestionFailed(int index);
    void endExchange(int index, const std::function<void(Json&, kag_chat::Flags&)>& change);
    // Appends the cards of records not shown yet.
    void addCards();
    // Draws record `index` again, and the action bars of the others when `allBars`.
    void refreshCard(int index);
    void refreshAll();
    void scrollToBottom();
    void animateToEnd();
    void itemChatHoverChange(int index, bool hovering);
    void addKnowledge(const QString& text);
    void onPress(QWidget* pressed);
    void onRelease(const QPointF& inDialog);
    void closeToolBar();

    QString m_baseId;
    QString m_baseUuid;
    QString m_projectId;
    HeaderList m_streamHeaders;
    QList<Json> m_messages;
    kag_chat::Flags m_flags;
    bool m_userScrolled = false;
    int m_current = -1; // the assistant record of the newest exchange
    int m_hoverIndex = 0;
    bool m_hovering = false;
    QString m_selectedText;
    std::function<void()> m_throttledScroll;
    // From a throttled scroll to the scroll itself: the cards lay out the newest content first.
    const std::unique_ptr<OneShotTimer> m_scrollSettle = OneShotTimer::create();

    QWidget* m_card = nullptr;
    QScrollArea* m_list = nullptr;
    QVBoxLayout* m_cards = nullptr;
    QList<KagChatCard*> m_cardViews;
    KagChatInput* m_input = nullptr;
    SelectionToolBar* m_toolBar = nullptr;
    std::pair<int, quint64> m_lastPointerEvent{0, 0};
};
