/*
 * Reads and writes a conversation's draft through the IM manager's asynchronous calls, with
 * write() starting a coroutine that nobody waits for.
 */
#include "components/drafts/im_draft_store.h"

#include "manager/im_manager.h"
#include "utils/http/pending_writes.h"

ImDraftStore::ImDraftStore(QString conversationID, qint64 sessionType, QString sourceID, QString projectID)
    : m_conversationID(std::move(conversationID))
    , m_sessionType(sessionType)
    , m_sourceID(std::move(sourceID))
    , m_projectID(std::move(projectID))
{
}

QCoro::Task<QString> ImDraftStore::read()
{
    const ConversationInfo conversation
        = co_await Velmora::iMManager().conversationManager.getOneConversation(m_sessionType, m_sourceID, m_projectID);
    // The lookup goes by type, source and project, so a record with another id counts as having no
    // draft.
    co_return conversation.conversationID == m_conversationID ? conversation.draftText.value_or(QString()) : QString();
}

void ImDraftStore::write(const QString& text)
{
    // Both strings are parameters, not captures: the coroutine's own copies stay valid after this
    // store is destroyed.
    [](QString conversationID, QString text) -> QCoro::Task<void> {
        const PendingWrites::Guard underWay;
        try {
            co_await Velmora::iMManager().conversationManager.setConversationDraft(conversationID, text);
        } catch (const std::exception&) { // the core keeps the draft it had
        }
    }(m_conversationID, text);
}
