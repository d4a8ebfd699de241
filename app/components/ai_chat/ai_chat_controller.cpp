/*
 * Prepares one opening of the chat: it resets the conversation, reports a task clock item as read,
 * selects the service key, then sends the first message and loads the suggested questions. While
 * init waits, the controller may be destroyed or a newer opening may begin, so it checks both
 * before it touches the members again.
 */
#include "components/ai_chat/ai_chat_controller.h"

#include "services/assistant_api.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <QPointer>

namespace {

// Built outside the coroutine (GCC 12 cannot keep brace-initialised JSON in a coroutine frame).
Json readMark(const QVariantMap& args)
{
    return Json{{"id", args.value("id").toString().toStdString()}, {"status", 2}};
}

} // namespace

CompAiChatController::CompAiChatController()
{
    WorkflowChatSettings settings;
    // Evaluated at call time, so it gives the ids in m_args at that moment; a request built before
    // init stores them would carry the previous opening's ids.
    settings.inputs = [this] {
        return Json{{"task_history_id", m_args.value("id").toString().toStdString()},
            {"project_id", m_args.value("project_id").toString().toStdString()}};
    };
    m_chat = new WorkflowChat(this, std::move(settings));
}

bool CompAiChatController::isTaskClock() const
{
    return m_args.value("type").toString() == QLatin1String("task_clock");
}

QCoro::Task<void> CompAiChatController::init(QVariantMap args)
{
    // Two quick openings get 1 and 2; when the first resumes, 1 no longer equals m_opening and it
    // stops.
    const quint64 opening = ++m_opening;
    QPointer<CompAiChatController> self(this);
    m_chat->reset(false);
    // isTaskClock() would still answer for the previous opening here, because m_args is replaced
    // further down.
    if (args.value("type").toString() == QLatin1String("task_clock")) {
        try {
            co_await AiNoticeAPI::read(readMark(args));
        } catch (const ErrorEntity&) { // shown by the client; the opening goes on
        }
        if (!self || opening != m_opening)
            co_return;
    }
    co_await m_chat->useKeyByCode(QStringLiteral("task_history"));
    if (!self || opening != m_opening)
        co_return;
    m_args = std::move(args);
    Json body = m_chat->requestBody(QStringLiteral("--"));
    logger::debug(log_mask::jsonText(body));
    m_chat->streamChat(std::move(body));
    co_await m_chat->loadSuggestedQuestions();
}
