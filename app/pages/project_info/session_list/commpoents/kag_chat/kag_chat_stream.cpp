// KAGChatModelBox: posting a question and applying its streamed events.
#include "framework/overlay.h"
#include "pages/project_info/session_list/commpoents/kag_chat/kag_chat_model_box.h"
#include "utils/http/request.h"
#include "utils/stream/stream_reply.h"

#include <chrono>
#include <memory>

namespace {

constexpr auto kSubmitPath = "/im-p/api/v1/kag/submit";
constexpr std::chrono::milliseconds kFileToastLasting{2000};

// Falls back to the error's full text when it carries no message.
QString kagErrorText(const ErrorEntity& error)
{
    return error.message().value_or(error.toString());
}

} // namespace

// The handlers capture the answer's index, not the record, since m_messages may reallocate as it
// grows. Thinking is set before the redraw, so the waiting row shows before the first event.
void KAGChatModelBox::streamChat(const Json& body, int index)
{
    // From here on, streams of earlier exchanges no longer reach m_flags.
    m_current = index;
    m_flags.busy = true;
    m_flags.thinking = true;
    refreshAll();
    RequestOptions options;
    options.headers = m_streamHeaders;
    StreamReply* reply
        = Request::instance().postStream(QString::fromLatin1(kSubmitPath), options, body, StreamFormat::Blocks, this);
    // Shared because the handlers outlive this function. It tells a request that never opened from
    // a body that broke later, which selects the error's prefix.
    auto opened = std::make_shared<bool>(false);
    connect(reply, &StreamReply::opened, this, [opened] { *opened = true; });
    connect(reply, &StreamReply::eventReceived, this,
        [this, index](const StreamEvent& event) { applyEvent(index, event); });
    connect(reply, &StreamReply::finished, this, [this, index, reply] {
        endExchange(index, [this, index](Json& record, kag_chat::Flags& flags) {
            if (!kag_chat::endExchange(record, flags)) // closed before its answer came
                markQuestionFailed(index);
        });
        reply->deleteLater();
    });
    connect(reply, &StreamReply::failed, this, [this, index, reply, opened](const ErrorEntity& error) {
        const QString text
            = (*opened ? QStringLiteral("流错误：") : QStringLiteral("流请求失败：")) + kagErrorText(error);
        // Marked before endExchange(), whose refreshAll() then draws the question's failure along
        // with the answer's error.
        markQuestionFailed(index);
        endExchange(
            index, [text](Json& record, kag_chat::Flags& flags) { kag_chat::failExchange(record, flags, text); });
        // The reply is still emitting this signal, so it is deleted later from the event loop.
        reply->deleteLater();
    });
}

// A question sits directly before its answer: answer 3 marks record 2. Index 0 has no question
// before it.
void KAGChatModelBox::markQuestionFailed(int index)
{
    if (index >= 1 && index < m_messages.size())
        m_messages[index - 1]["failed"] = true; // the question shows the failure and a resend
}

void KAGChatModelBox::applyEvent(int index, const Json& event)
{
    if (index >= m_messages.size())
        return;
    forgetKept(index - 1); // the server answered it
    // The events of an earlier exchange change only its own record, never the newest's flags.
    kag_chat::Flags earlier;
    kag_chat::Flags& flags = index == m_current ? m_flags : earlier;
    // The busy flag decides the action bars of all cards, so a change of it redraws every card;
    // otherwise the answer's own card is enough, which keeps frequent events cheap.
    const bool wasBusy = m_flags.busy;
    const kag_chat::EventEffect effect = kag_chat::applyEvent(m_messages[index], flags, event);
    if (wasBusy != m_flags.busy)
        refreshAll();
    else
        refreshCard(index);
    if (!effect.toast.isEmpty())
        Overlay::instance().showToast(effect.toast, kFileToastLasting);
    if (effect.scroll)
        scrollToBottom();
}

// Lets `change` finish the record with the live flags if it is the newest exchange, or with
// discarded ones if not, so that a late end cannot release the input while a newer answer is
// running.
void KAGChatModelBox::endExchange(int index, const std::function<void(Json&, kag_chat::Flags&)>& change)
{
    if (index >= m_messages.size())
        return;
    kag_chat::Flags earlier;
    change(m_messages[index], index == m_current ? m_flags : earlier);
    refreshAll();
}
