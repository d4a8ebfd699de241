// MemberController: row taps, the selection mode, the owner's actions and the add-members form.
#include "pages/project_info/member/member_controller.h"

#include "config/get_tags.h"
#include "core/controller/im_controller.h"
#include "framework/overlay.h"
#include "framework/router.h"
#include "services/project_api.h"
#include "services/task_api.h"
#include "utils/get_im.h"
#include "utils/http/error_entity.h"
#include "utils/json_qt.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <QPointer>

namespace {

constexpr qint64 kSingleChat = 1;
constexpr qint64 kGroupChat = 3;

// The picks as the add request carries them: [{"u_id", "u_name"}, ...].
Json memberPicksJson(const QVariantList& picks)
{
    Json list = Json::array();
    for (const QVariant& pick : picks) {
        const QVariantMap entry = pick.toMap();
        list.push_back({{"u_id", entry.value(QStringLiteral("u_id")).toString().toStdString()},
            {"u_name", entry.value(QStringLiteral("u_name")).toString().toStdString()}});
    }
    return list;
}

RouteArguments memberArguments(const MemberDatum& row, const QString& type)
{
    return {{QStringLiteral("project_id"), row.projectId}, {QStringLiteral("user_id"), row.userId},
        {QStringLiteral("user_name"), row.name}, {QStringLiteral("type"), type}};
}

// A request that failed below the envelope has been shown by the HTTP client: no success.
QCoro::Task<bool> memberRequest(QCoro::Task<bool> request)
{
    try {
        co_return co_await std::move(request);
    } catch (const ErrorEntity&) {
        co_return false;
    }
}

} // namespace

bool MemberController::isOwner() const
{
    const QString me = token.userId.value_or(QString());
    return !me.isEmpty() && projectInfo.userId == me;
}

QCoro::Task<void> MemberController::tapRow(MemberDatum row, bool groupRow)
{
    QPointer self(this);
    velmora_common::GetTags::createChatTag();
    IMController* im = getIm();
    if (!im)
        co_return;
    ConversationInfo conversation;
    try {
        if (groupRow) {
            if (projectInfo.group.group_id.isEmpty()) {
                const bool created = co_await createGroup();
                if (!self || !created)
                    co_return;
            }
            conversation = co_await im->getConversation(kGroupChat, projectInfo.group.group_id);
        } else {
            conversation = co_await im->getConversation(kSingleChat, row.userId, row.projectId);
        }
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("getConversation: ") + log_mask::text(error.what()));
        co_return;
    }
    if (!self)
        co_return;
    if (action) {
        const qsizetype at = checkedList.indexOf(row.id);
        if (at >= 0) {
            checkedList.removeAt(at);
            selectedList.removeIf([&](const ConversationInfo& picked) { return picked == conversation; });
        } else {
            checkedList.append(row.id);
            selectedList.append(conversation);
        }
        update();
        co_return;
    }
    if (!groupRow && row.userId == token.userId.value_or(QString())) {
        Router::instance().toNamed(QStringLiteral("/task_control"), memberArguments(row, type));
        co_return;
    }
    Router::instance().toNamed(QStringLiteral("/ai_chat"),
        {{QStringLiteral("projectId"), row.projectId},
            {QStringLiteral("conversationInfo"), QVariant::fromValue(conversation)}, {QStringLiteral("type"), type}});
}

void MemberController::confirmSelection()
{
    action = false;
    Json picked = Json::array();
    for (const ConversationInfo& conversation : std::as_const(selectedList))
        picked.push_back(conversation.toJson());
    selectedList.clear();
    checkedList.clear();
    Router::instance().back(QVariantMap{{QStringLiteral("checkedList"), jsonText(picked)}});
}

QCoro::Task<bool> MemberController::createGroup()
{
    QPointer self(this);
    Json body{{"project_id", projectId.toStdString()}};
    const bool created = co_await memberRequest(ProjectAPI::createGroup(body));
    logger::debug(QStringLiteral("createGroup: ") + (created ? QStringLiteral("true") : QStringLiteral("false")));
    if (!self || !created)
        co_return false;
    co_await init();
    co_return bool(self);
}

QCoro::Task<void> MemberController::deleteMember(QString id)
{
    QPointer self(this);
    Json body{{"id", id.toStdString()}};
    const bool deleted = co_await memberRequest(MemberAPI::deletePersonal(body));
    if (!self || !deleted)
        co_return;
    Overlay::instance().showToast(QStringLiteral("删除成功"));
    init();
}

QCoro::Task<void> MemberController::transferProject(QString userId)
{
    QPointer self(this);
    Json body{{"user_id", userId.toStdString()}, {"project_id", projectId.toStdString()}};
    const bool moved = co_await memberRequest(ProjectAPI::transfer(body));
    if (!self || !moved)
        co_return;
    Overlay::instance().showToast(QStringLiteral("移交成功"));
    init();
}

QCoro::Task<bool> MemberController::updateProjectInfo()
{
    QPointer self(this);
    Json body{{"id", projectInfo.id.toStdString()}, {"delay_end_time", projectInfo.delayEndTime.toStdString()}};
    const bool saved = co_await memberRequest(ProjectAPI::delay(body));
    if (!self || !saved)
        co_return false;
    Overlay::instance().showToast(QStringLiteral("延期成功"));
    co_return true;
}

QCoro::Task<QVariantList> MemberController::pick(QString route, QVariantList picks)
{
    const RouteArguments arguments{{QStringLiteral("type"), QStringLiteral("add")},
        {QStringLiteral("type_name"), QStringLiteral("添加成员")}, {QStringLiteral("project_id"), projectId},
        {QStringLiteral("list"), picks}};
    const QVariant picked = co_await Router::instance().toNamed(route, arguments);
    // Left without "确认": the picks stay as they were.
    co_return picked.typeId() == QMetaType::QVariantList ? picked.toList() : picks;
}

QCoro::Task<void> MemberController::pickMembers()
{
    QPointer self(this);
    const QVariantList picked = co_await pick(QStringLiteral("/member_list"), memberList);
    if (!self)
        co_return;
    memberList = picked;
    update({kPopupId});
}

QCoro::Task<void> MemberController::pickFriends()
{
    QPointer self(this);
    const QVariantList picked = co_await pick(QStringLiteral("/friend_list"), friendList);
    if (!self)
        co_return;
    friendList = picked;
    update({kPopupId});
}

QString MemberController::getCheckedList(const QVariantList& list)
{
    QString text;
    for (const QVariant& pick : list)
        text += pick.toMap().value(QStringLiteral("u_name")).toString() + QLatin1Char(',');
    return text;
}

QCoro::Task<bool> MemberController::submitForm()
{
    QPointer self(this);
    if (memberList.isEmpty() && friendList.isEmpty()) {
        logger::debug(QStringLiteral("表单提交失败"));
        Overlay::instance().showToast(QStringLiteral("请填写完整信息"));
        update({kPopupId});
        co_return false;
    }
    formData = {{"memberList", memberPicksJson(memberList)}, {"friendList", memberPicksJson(friendList)},
        {"project_id", projectId.toStdString()}};
    const bool added = co_await memberRequest(MemberAPI::addPersonal(formData));
    if (!self)
        co_return false;
    if (added) {
        Overlay::instance().showToast(QStringLiteral("添加成功"));
        memberList.clear();
        friendList.clear();
        formData = Json::object();
        init();
    }
    update({kPopupId});
    co_return added;
}
