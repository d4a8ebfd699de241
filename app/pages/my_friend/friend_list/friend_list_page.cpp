#include "pages/my_friend/friend_list/friend_list_page.h"

#include "framework/registry.h"
#include "pages/my_friend/friend_list/friend_list_logic.h"

namespace {

FriendListLogic* friendListLogic()
{
    Registry& registry = Registry::instance();
    return registry.isRegistered<FriendListLogic>() ? registry.find<FriendListLogic>()
                                                    : registry.put(std::make_unique<FriendListLogic>());
}

} // namespace

FriendListPage::FriendListPage(QWidget* parent)
    : PeoplePickerPage(friendListLogic(), QStringLiteral("我的好友"), parent)
{
}
