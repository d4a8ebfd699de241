/*
 * Turns one stream event into a new chat state plus an Effect that tells the caller what to
 * refresh. The state pairs the message list with a hash from id to record index, which append(),
 * removeLast(), rename() and clear() update together. Code that changes ids or the list's length
 * directly would leave that hash stale. apply() works on its own copy of the state and hands it
 * back on each path, failures included.
 */
#include "components/workflow_chat/workflow_events.h"

#include "utils/json_read.h"

#include <optional>

void WorkflowState::append(WorkflowRecord record)
{
    // A later record with the same id, such as a second "1", does not displace the entry of the
    // earlier one.
    if (!m_firstIndex.contains(record.id))
        m_firstIndex.insert(record.id, int(messages.size()));
    messages.append(std::move(record));
}

void WorkflowState::removeLast()
{
    if (messages.isEmpty())
        return;
    const int last = int(messages.size() - 1);
    const QString id = messages.last().id;
    messages.removeLast();
    // If the id is entered for another index, or not at all, dropping the last record does not
    // affect the hash.
    if (m_firstIndex.value(id, -1) != last)
        return;
    m_firstIndex.remove(id);
    for (int i = 0; i < last; ++i)
        if (messages[i].id == id) {
            m_firstIndex.insert(id, i);
            break;
        }
}

void WorkflowState::clear()
{
    messages.clear();
    m_firstIndex.clear();
}

int WorkflowState::firstWithId(const QString& id) const
{
    return m_firstIndex.value(id, -1);
}

void WorkflowState::rename(int index, const QString& id)
{
    WorkflowRecord& record = messages[index];
    if (m_firstIndex.value(record.id, -1) == index)
        m_firstIndex.remove(record.id);
    record.id = id;
    const int held = m_firstIndex.value(id, -1);
    // The lower index wins: with the id held at 2, renaming record 5 leaves 2 in place, while
    // renaming record 1 enters 1.
    if (held < 0 || held > index)
        m_firstIndex.insert(id, index);
}

namespace {

QString errorText(const Json& event)
{
    const auto it = event.find("message");
    if (it == event.end() || it->is_null())
        return QStringLiteral("处理错误");
    // A message that is not a string is shown as its JSON text.
    QString text
        = it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
    // Cuts just the 12 characters of the prefix and keeps what stands before it: "X Run failed:
    // quota" becomes "X quota".
    const qsizetype at = text.indexOf(QLatin1String("Run failed: "));
    if (at >= 0)
        text.remove(at, 12);
    return text;
}

} // namespace

namespace workflow_events {

Applied apply(WorkflowState state, const Json& event, answer_merge::Placement placement, const QString& pieceMark)
{
    Effect effect;
    try {
        const QString kind = json_read::text(event, "event");
        if (kind == QLatin1String("error")) {
            // The error text replaces the last answer; after a question, or in an empty chat, only
            // the loading flag is cleared.
            if (!state.messages.isEmpty() && state.messages.last().role == QLatin1String("system"))
                state.messages.last().content = errorText(event);
            state.isLoading = false;
            effect.changed = effect.endedLoading = true;
            return {std::move(state), effect};
        }
        if (kind != QLatin1String("message") && kind != QLatin1String("agent_message"))
            return {std::move(state), effect};

        const std::optional<QString> conversation = json_read::optionalText(event, "conversation_id");
        const QString messageId = json_read::text(event, "message_id");
        const QString piece = json_read::text(event, "answer");
        // Stored before the piece is looked at, so skipped and marked pieces still update the
        // conversation. All three fields are read before this first change, so a throw while
        // reading them leaves the state as it came.
        if (conversation)
            state.conversationId = *conversation;

        const int pending = answer_merge::indexOfPending(state.messages, QLatin1String("system"));
        if (!pieceMark.isEmpty() && piece.contains(pieceMark)) {
            // apply() sets markTaken but never clears it: the caller has to reset it between
            // replies, or the next reply's mark would be ignored.
            if (state.markTaken)
                return {std::move(state), effect};
            if (pending >= 0)
                state.rename(pending, messageId);
            state.removeLast();
            state.markTaken = true;
            effect.changed = effect.marked = true;
            return {std::move(state), effect};
        }
        // The pending record may itself carry this id. It must not also count as an earlier record
        // of the message, so that case is treated as none found.
        int first = state.firstWithId(messageId);
        if (first == pending)
            first = -1;
        const answer_merge::Target target = answer_merge::place(placement, pending, first, piece.isEmpty());
        // Done before the skip test, so a rename takes effect even when the piece itself is not
        // placed.
        if (target.renamePending >= 0)
            state.rename(target.renamePending, messageId);
        if (target.skip)
            return {std::move(state), effect};
        if (target.grow >= 0) {
            state.messages[target.grow].content += piece;
            effect.index = target.grow;
        } else {
            state.append({QStringLiteral("system"), messageId, piece});
            effect.index = int(state.messages.size() - 1);
            effect.newRecord = true;
        }
        effect.piece = piece;
        effect.changed = effect.grewAnswer = true;
    } catch (const std::exception& e) {
        // Drops flags that were set before the throw, so the caller sees a failure and no
        // half-made refresh request.
        effect = Effect{};
        effect.failure = QStringLiteral("响应处理错误: ") + QString::fromUtf8(e.what());
    }
    return {std::move(state), effect};
}

} // namespace workflow_events
