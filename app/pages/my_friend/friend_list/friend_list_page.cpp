/*
 * Finds or registers the logic before the base is built, because PeoplePickerPage takes it as a
 * constructor argument.
 */
#include "pages/my_friend/friend_list/friend_list_page.h"

#include "framework/registry.h"
#include "pages/my_friend/friend_list/friend_list_logic.h"

namespace {

FriendListLogic* friendListLogic()
{
    return Registry::instance().findOrPut<FriendListLogic>();
}

} // namespace

FriendListPage::FriendListPage(QWidget* parent)
    : PeoplePickerPage(friendListLogic(), QStringLiteral("我的好友"), parent)
{
}
