/*
 * Turns conversations and AI notices into the grouped rows of the notice list, without keeping any
 * state. The controller filters with isNoticeConversation, groups with groupNotices, then moves
 * the system group up and fills in project names. Until a record is applied, a group made from a
 * conversation is called "--". Made rows are ordinary ConversationInfo values told apart by marker
 * strings in faceURL, while draftText carries the kind that later selects the items of the sheet.
 */
#include "pages/project_notice/notice_grouping.h"

#include <algorithm>

namespace {

const QString kAdmin = QStringLiteral("admin");

bool isAdmin(const ConversationInfo& conversation)
{
    return conversation.userID == kAdmin;
}

// Packs a notice into a conversation so that the views can treat it like any other row. Its id is
// that of a task or reminder and must not be passed to the IM core.
ConversationInfo aiRow(const QString& id, const QString& title, const QString& kind)
{
    ConversationInfo row;
    row.conversationID = id;
    row.showName = title;
    row.faceURL = kAiAssistantFace;
    row.unreadCount = 0;
    row.draftText = kind;
    return row;
}

int indexOfProject(const QList<ProjectNoticeModel>& groups, const QString& projectId)
{
    const auto found = std::find_if(
        groups.cbegin(), groups.cend(), [&](const ProjectNoticeModel& group) { return group.project.id == projectId; });
    return found == groups.cend() ? -1 : int(found - groups.cbegin());
}

ProjectNoticeModel groupOf(const QString& id, const QString& name, QList<ConversationInfo> rows = {})
{
    return {ProjectInfoModal{.id = id, .name = name}, std::move(rows)};
}

} // namespace

bool isSystemConversation(const ConversationInfo& conversation)
{
    return conversation.conversationID.contains(QLatin1String("si_")) && isAdmin(conversation);
}

bool isGroupConversation(const ConversationInfo& conversation)
{
    return conversation.conversationID.contains(QLatin1String("sg_"));
}

bool isNoticeConversation(const ConversationInfo& conversation)
{
    // The unread count matters only for project and group chats: "sg_12" with 0 unread is left
    // out, while the system conversation stays even when read.
    const bool project
        = conversation.conversationID.contains(QLatin1String("_p_")) || isGroupConversation(conversation);
    return (project && conversation.unreadCount >= 1) || isSystemConversation(conversation);
}

bool isAiRow(const ConversationInfo& row)
{
    return row.faceURL == kAiAssistantFace;
}

QList<ConversationInfo> aiRows(const AiMsgListModal& notices)
{
    QList<ConversationInfo> rows;
    // Only the first item gives the row its id; the title is fixed, and the full list appears in
    // the sheet through aiSheetItems.
    if (!notices.histories.isEmpty())
        rows << aiRow(notices.histories.first().id, QStringLiteral("AI助理-任务"), kTaskHistory);
    if (!notices.clocks.isEmpty())
        rows << aiRow(notices.clocks.first().id, QStringLiteral("AI助理-提醒"), kTaskClock);
    return rows;
}

// An unknown kind gives an empty list, on which showBottomSheet opens nothing.
QList<ConversationInfo> aiSheetItems(const AiMsgListModal& notices, const QString& kind)
{
    QList<ConversationInfo> items;
    if (kind == kTaskHistory)
        for (const History& history : notices.histories)
            items << aiRow(history.id, history.task_name, kind);
    else if (kind == kTaskClock)
        for (const Clock& clock : notices.clocks)
            items << aiRow(clock.id, clock.desc, kind);
    return items;
}

// Works through the conversations first and uses up each notice that finds its project there; what
// remains in notices afterwards forms groups of its own. That is why notices is taken by value.
QList<ProjectNoticeModel> groupNotices(const QList<KeptConversation>& kept, QList<AiMsgListModal> notices)
{
    QList<ProjectNoticeModel> groups;
    for (const auto& [original, projectId] : kept) {
        ConversationInfo conversation = original;
        const int found = indexOfProject(groups, projectId);
        int at = found;
        // The first conversation of a project opens its group; later ones find it through
        // indexOfProject, so groups keep the order in which projects first appear.
        if (found < 0 && !projectId.isEmpty() && !isAdmin(conversation)) {
            groups << groupOf(projectId, QStringLiteral("--"));
            at = int(groups.size()) - 1;
        } else if (isAdmin(conversation)) {
            // Every system conversation opens a group of its own.
            conversation.showName = QStringLiteral("通知");
            conversation.faceURL = kSystemFace;
            groups << groupOf(QString(), kSystemGroupName);
            at = int(groups.size()) - 1;
        } else if (found < 0) {
            // Reached only for an empty project id while no group without an id exists yet; the
            // conversation is left out.
            continue;
        }
        QList<ConversationInfo>& rows = groups[at].conversations;
        // An equal conversation already in the group gets no second row; the counts are added, so
        // 2 and 3 unread show as 5.
        const auto same = std::find(rows.begin(), rows.end(), conversation);
        if (same != rows.end())
            same->unreadCount += conversation.unreadCount;
        else
            rows << conversation;
        const auto entry = std::find_if(
            notices.begin(), notices.end(), [&](const AiMsgListModal& notice) { return notice.id == projectId; });
        if (entry != notices.end()) {
            // The AI rows go above the conversations gathered so far, and later ones are appended
            // below them. Erasing the notice keeps it from being added again by the project's next
            // conversation or by the loop at the end.
            rows = aiRows(*entry) + rows;
            notices.erase(entry);
        }
    }
    // Notices of projects without a kept conversation, each inserted at the same place; a project
    // with neither a task nor a reminder has no row, so no section.
    const int firstWithoutProject = indexOfProject(groups, QString());
    // Inserting at a fixed index reverses the notices. With groups P1, system, P2 the index is 2,
    // and notices A and B give P1, system, B, A, P2; without a group lacking an id they go to the
    // very front.
    const int at = firstWithoutProject < 0 ? 0 : firstWithoutProject + 1;
    for (const AiMsgListModal& notice : notices)
        if (const QList<ConversationInfo> rows = aiRows(notice); !rows.isEmpty())
            groups.insert(at, groupOf(notice.id, notice.name, rows));
    return groups;
}

bool moveSystemGroupToFront(QList<ProjectNoticeModel>& groups)
{
    const auto found = std::find_if(groups.begin(), groups.end(),
        [](const ProjectNoticeModel& group) { return group.project.name == kSystemGroupName; });
    if (found == groups.end())
        return false;
    // Rotating just this stretch moves one group and keeps the order of the others: A, B, S, C
    // becomes S, A, B, C.
    std::rotate(groups.begin(), found, found + 1);
    return true;
}

QStringList groupProjectIds(const QList<ProjectNoticeModel>& groups)
{
    QStringList ids;
    for (const ProjectNoticeModel& group : groups)
        if (!group.project.id.isEmpty())
            ids << group.project.id;
    return ids;
}

bool applyProjectRecords(QList<ProjectNoticeModel>& groups, const QList<ProjectInfoModal>& records)
{
    bool renamed = false;
    for (ProjectNoticeModel& group : groups) {
        // Groups without an id, such as the system ones, keep their made name;
        // moveSystemGroupToFront finds them by it.
        if (group.project.id.isEmpty())
            continue;
        const auto record = std::find_if(records.cbegin(), records.cend(),
            [&](const ProjectInfoModal& candidate) { return candidate.id == group.project.id; });
        if (record != records.cend()) {
            // Compared before the record is copied over, since afterwards the names would be
            // equal. Other fields may change without being reported.
            renamed = renamed || record->name != group.project.name;
            group.project = *record;
        }
    }
    return renamed;
}

QString noticeTime(const std::optional<qint64>& sendTimeMs)
{
    if (!sendTimeMs)
        return {};
    return QDateTime::fromMSecsSinceEpoch(*sendTimeMs).toLocalTime().toString(QStringLiteral("HH:mm"));
}

QString noticePreview(const ConversationInfo& row)
{
    if (!row.latestMsg)
        return {};
    // A message without a type counts as 0 and, like any type not listed, has no preview.
    switch (row.latestMsg->contentType.value_or(0)) {
    case 101:
        return row.latestMsg->textElem ? row.latestMsg->textElem->content.value_or(QString()) : QString();
    case 102:
        return QStringLiteral("[图片]");
    case 103:
        return QStringLiteral("[语音]");
    case 104:
        return QStringLiteral("[视频]");
    case 105:
        return QStringLiteral("[文件]");
    default:
        return {};
    }
}
