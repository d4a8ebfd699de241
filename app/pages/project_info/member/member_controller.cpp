#include "pages/project_info/member/member_controller.h"

#include "core/controller/im_controller.h"
#include "framework/overlay.h"
#include "framework/router.h"
#include "global.h"
#include "manager/im_manager.h"
#include "pages/project_notice/conversation_project.h"
#include "services/follow_api.h"
#include "services/project_api.h"
#include "services/task_api.h"
#include "utils/get_im.h"
#include "utils/http/error_entity.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <QPointer>

namespace {

MemberDatum groupRow()
{
    MemberDatum row;
    row.name = QStringLiteral("群聊");
    return row;
}

QString errorText(const std::exception& error)
{
    return log_mask::text(error.what());
}

} // namespace

MemberController::MemberController(QObject* parent)
    : Controller(parent)
    , token(Global::token.value_or(UserTokenModel{}))
    , groupItem(groupRow())
{
}

void MemberController::onInit()
{
    const RouteArguments arguments = Router::instance().arguments();
    projectId = arguments.value(QStringLiteral("id")).toString();
    groupItem.projectId = projectId;
    title = arguments.value(QStringLiteral("title")).toString();
    action = arguments.value(QStringLiteral("action"), false).toBool();
    type = arguments.value(QStringLiteral("type")).toString();
    logger::debug(QStringLiteral("action: %1").arg(action ? "true" : "false"));
    init();
}

void MemberController::onClose()
{
    m_newConversations.cancel();
    m_changedConversations.cancel();
}

QCoro::Task<void> MemberController::init()
{
    QPointer self(this);
    try {
        QList<ConversationInfo> all = co_await Velmora::iMManager().conversationManager.getAllConversationList();
        if (!self)
            co_return;
        conversations = std::move(all);
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("getAllConversationList: ") + errorText(error));
        finishLoad();
        co_return;
    }
    try {
        Json infoQuery{{"id", projectId.toStdString()}};
        ProjectInfoModal info = co_await ProjectAPI::info(std::move(infoQuery));
        if (!self)
            co_return;
        projectInfo = std::move(info);
        Json progressQuery{{"project_id", projectId.toStdString()}};
        const double percent = co_await ProjectFollowAPI::progress(std::move(progressQuery));
        if (!self)
            co_return;
        progress = percent;
    } catch (const std::exception& error) {
        // Shown by the HTTP client; the page shows what it has.
        logger::debug(QStringLiteral("project info: ") + errorText(error));
        if (!self)
            co_return;
    }
    logger::debug(QStringLiteral("projectInfo"));
    logger::debug(QString::fromStdString(projectInfo.group.toJson().dump()));
    groupItem.id = projectInfo.creator;
    getData();
    subscribeOnce();
    update();
}

void MemberController::subscribeOnce()
{
    if (m_newConversations.isActive() && m_changedConversations.isActive())
        return;
    auto* im = getIm();
    if (!im) {
        logger::debug(QStringLiteral("IMController is not registered: no conversation updates"));
        return;
    }
    m_newConversations.cancel();
    m_changedConversations.cancel();
    const auto refresh = [this](const QList<ConversationInfo>& list) { refreshData(list); };
    m_newConversations = im->newConversationSubject.listen(this, refresh);
    m_changedConversations = im->conversationChangedSubject.listen(this, refresh);
}

QCoro::Task<void> MemberController::getData()
{
    QPointer self(this);
    const quint64 generation = ++m_dataGeneration;
    Json query{{"page", 1}, {"size", 999}, {"project_id", projectId.toStdString()}, {"is_audit", 0}};
    if (!searchName.isEmpty())
        query["name"] = searchName.toStdString();
    try {
        MemberModal page = co_await MemberAPI::list(std::move(query));
        if (!self || generation != m_dataGeneration)
            co_return;
        memberModal = std::move(page);
    } catch (const ErrorEntity&) {
        // Shown by the HTTP client; the members stay as they were.
        if (self)
            finishLoad();
        co_return;
    }
    m_serverUnread.clear();
    for (const MemberDatum& row : memberModal.data)
        m_serverUnread.append(row.unreadCount);
    updateUnreadCount();
}

QCoro::Task<void> MemberController::updateUnreadCount()
{
    QPointer self(this);
    const quint64 generation = ++m_countGeneration;
    const QList<ConversationInfo> snapshot = conversations;
    const QList<MemberDatum> rows = memberModal.data;
    QList<qint64> added(rows.size(), 0);
    qint64 groupCount = 0;
    QList<ConversationInfo> unread;
    for (const ConversationInfo& conversation : snapshot) {
        const QString& id = conversation.conversationID;
        if ((id.contains(QLatin1String("_p_")) || id.contains(QLatin1String("sg_"))) && conversation.unreadCount >= 1)
            unread << conversation;
    }
    QStringList projects;
    try {
        projects = co_await conversationProjectIds(unread);
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("updateUnreadCount: ") + errorText(error));
        if (self)
            finishLoad();
        co_return;
    }
    if (!self || generation != m_countGeneration)
        co_return; // gone, or a newer count runs
    for (qsizetype i = 0; i < unread.size(); ++i) {
        const ConversationInfo& conversation = unread[i];
        if (projects[i] != projectId)
            continue;
        const bool single = conversation.conversationID.contains(QLatin1String("_p_"));
        if (!single) {
            if (!rows.isEmpty())
                groupCount += conversation.unreadCount;
            continue;
        }
        const QString peer = conversation.userID.value_or(QString());
        const auto row
            = std::find_if(rows.cbegin(), rows.cend(), [&](const MemberDatum& m) { return m.userId == peer; });
        if (row != rows.cend())
            added[row - rows.cbegin()] += conversation.unreadCount;
    }
    if (memberModal.data.size() != rows.size())
        co_return;
    for (qsizetype i = 0; i < rows.size(); ++i)
        memberModal.data[i].unreadCount = m_serverUnread.value(i) + added[i];
    groupItem.unreadCount = groupCount;
    loaded = true;
    update();
}

void MemberController::finishLoad()
{
    if (loaded)
        return;
    loaded = true;
    update();
}

void MemberController::refreshData(const QList<ConversationInfo>& list)
{
    conversations.removeIf([&](const ConversationInfo& known) { return list.contains(known); });
    conversations = list + conversations;
    updateUnreadCount();
}
