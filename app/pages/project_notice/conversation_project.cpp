#include "pages/project_notice/conversation_project.h"

#include "manager/im_manager.h"
#include "utils/json_fields.h"
#include "utils/log/logger.h"

namespace {

// "projectID" of a group's `ex` as text; empty when `ex` is not an object holding one.
QString projectOfGroupEx(const QString& ex)
{
    const auto parsed = tryParseOutsideJson(ex.toStdString());
    if (!parsed || !parsed->is_object())
        return {};
    const auto found = parsed->find("projectID");
    if (found == parsed->end())
        return {};
    if (found->is_string())
        return QString::fromStdString(found->get<std::string>());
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
    return conversationID.split(QLatin1Char('_')).last();
}

} // namespace

QCoro::Task<QString> conversationProjectId(const ConversationInfo& conversation)
{
    // Read before the first suspension: the caller's row may change meanwhile.
    const QString projectId = lastIdPart(conversation.conversationID);
    const QString groupID = projectGroupOf(conversation);
    if (groupID.isEmpty())
        co_return projectId;
    const QStringList ids(groupID);
    const QList<GroupInfo> groups = co_await Velmora::iMManager().groupManager.getGroupsInfo(ids);
    if (groups.isEmpty())
        co_return projectId;
    logger::debug(QStringLiteral("group info: ") + QString::fromStdString(groups.first().toJson().dump()));
    const QString ex = groups.first().ex.value_or(QString());
    if (ex.isEmpty())
        co_return projectId;
    const QString fromGroup = projectOfGroupEx(ex);
    co_return fromGroup.isEmpty() ? projectId : fromGroup;
}
