/*
 * Sends the given text as soon as the panel is prepared and passes a chosen answer on as a
 * BusModel2 event. init stops quietly if, while the key was being selected, the controller was
 * destroyed or a later opening began.
 */
#include "components/ai_chat2/ai_chat_controller.h"

#include "framework/router.h"
#include "utils/event_bus.h"

#include <QPointer>

CompAiChatController2::CompAiChatController2()
    : m_chat(new WorkflowChat(this, {}))
{
}

QCoro::Task<void> CompAiChatController2::init(QVariantMap args)
{
    const quint64 opening = ++m_opening;
    QPointer<CompAiChatController2> self(this);
    m_chat->reset(true);
    co_await m_chat->useKeyByCode(QStringLiteral("optimization"));
    if (!self || opening != m_opening)
        co_return;
    m_args = std::move(args);
    // The input is filled first, since sendMsg() is given no text of its own.
    m_chat->input.set(m_args.value("text").toString());
    m_chat->sendMsg();
}

void CompAiChatController2::copyText(const QString& text)
{
    Router::instance().back();
    eventBus().fire(BusModel2{text, m_args.value("pageName").toString()});
}
