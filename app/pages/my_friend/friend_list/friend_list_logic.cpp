/*
 * Loads the signed-in user's friends, and before them the project's members when picking for a
 * project, then passes the list to the picker base through _processFriendList. The free function
 * pickFriends is the caller's side: it opens the route and turns its result into an optional list.
 */
#include "pages/my_friend/friend_list/friend_list_logic.h"

#include "framework/overlay.h"
#include "framework/router.h"
#include "manager/im_manager.h"
#include "services/task_api.h"

#include <QPointer>

QCoro::Task<void> FriendListLogic::getFriendList()
{
    // The logic can be destroyed while a request is awaited, so members are touched only after
    // this pointer is checked.
    QPointer self(this);
    Overlay::instance().showLoading();
    try {
        // Both requests share one try: if the members fail to load, the friends are not listed
        // either.
        if (picking() && !projectId.isEmpty()) {
            MemberModal members = co_await MemberAPI::list(membersQuery(projectId));
            if (!self)
                co_return;
            memberModal = std::move(members);
        }
        QList<FriendInfo> friends = co_await Velmora::iMManager().friendshipManager.getFriendList();
        if (!self)
            co_return;
        Overlay::instance().dismiss();
        candidateList = std::move(friends);
    } catch (const std::exception& error) {
        showLoadFailure(error);
        if (self)
            loadFailed();
        co_return;
    }
    loaded = true;
    _processFriendList(candidateList);
}

QCoro::Task<std::optional<QVariantList>> pickFriends(QString projectId, QVariantList list)
{
    const QString route = QStringLiteral("/friend_list");
    const RouteArguments arguments{{QStringLiteral("type"), QStringLiteral("add")},
        {QStringLiteral("type_name"), QStringLiteral("添加成员")}, {QStringLiteral("project_id"), projectId},
        {QStringLiteral("list"), list}};
    const QVariant picked = co_await Router::instance().toNamed(route, arguments);
    // Only a list counts as an answer; an empty list is still a value, distinct from nullopt.
    if (picked.typeId() != QMetaType::QVariantList)
        co_return std::nullopt;
    co_return picked.toList();
}
