/*
 * Finds the project of each conversation in two passes. The first takes the last part of each id
 * as a provisional answer and collects the distinct group ids; the second overwrites the answer
 * where the group's own data names a project. Both passes work by index, so the result has exactly
 * one entry per conversation in the same order, which callers rely on to pair the two lists.
 */
#include "pages/project_notice/conversation_project.h"

#include "manager/im_manager.h"
#include "utils/json_fields.h"
#include "utils/log/logger.h"

#include <QHash>
#include <QSet>

namespace {

// "projectID" of a group's `ex` as text; empty when `ex` is empty or not an object holding one.
QString projectOfGroupEx(const QString& ex)
{
    if (ex.isEmpty())
        return {};
    const auto parsed = tryParseOutsideJson(ex.toStdString());
    if (!parsed || !parsed->is_object())
        return {};
    const auto found = parsed->find("projectID");
    if (found == parsed->end())
        return {};
    if (found->is_string())
        return QString::fromStdString(found->get<std::string>());
    // A numeric id becomes its JSON text, so 42 and "42" name the same project.
    if (found->is_number())
        return QString::fromStdString(found->dump());
    return {};
}

// The group whose `ex` may name the project: only group chats with a group id have one.
QString projectGroupOf(const ConversationInfo& conversation)
{
    const bool group = conversation.conversationID.contains(QLatin1String("sg_"));
    return group ? conversation.groupID.value_or(QString()) : QString();
}

QString lastIdPart(const QString& conversationID)
{
    // split yields at least one part even for an empty string, so last() has an element to return:
    // "sg_12" gives "12", and an id without "_" comes back whole.
    return conversationID.split(QLatin1Char('_')).last();
}

} // namespace

QCoro::Task<QStringList> conversationProjectIds(QList<ConversationInfo> conversations)
{
    QStringList projectIds;
    QStringList groupIDs;
    QSet<QString> asked;
    for (const ConversationInfo& conversation : conversations) {
        projectIds << lastIdPart(conversation.conversationID);
        const QString groupID = projectGroupOf(conversation);
        // Several conversations may share a group; the set keeps each id in the request once,
        // while the list keeps their order.
        if (!groupID.isEmpty() && !asked.contains(groupID)) {
            asked.insert(groupID);
            groupIDs << groupID;
        }
    }
    if (groupIDs.isEmpty())
        co_return projectIds;
    const QList<GroupInfo> groups = co_await Velmora::iMManager().groupManager.getGroupsInfo(groupIDs);
    QHash<QString, QString> projectOfGroup;
    for (const GroupInfo& group : groups) {
        // The first info of a group wins; a repeated one is neither logged nor parsed.
        if (projectOfGroup.contains(group.groupID))
            continue;
        logger::debug(QStringLiteral("group info: ") + QString::fromStdString(group.toJson().dump()));
        projectOfGroup.insert(group.groupID, projectOfGroupEx(group.ex.value_or(QString())));
    }
    for (qsizetype i = 0; i < conversations.size(); ++i) {
        // A conversation that is no group chat looks up the empty id and normally finds nothing,
        // so its provisional id stays.
        const QString fromGroup = projectOfGroup.value(projectGroupOf(conversations[i]));
        if (!fromGroup.isEmpty())
            projectIds[i] = fromGroup;
    }
    co_return projectIds;
}
