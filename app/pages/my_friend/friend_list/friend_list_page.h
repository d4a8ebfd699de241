// The friend list ("/friend_list", "我的好友") over FriendListLogic, registering one when the route's
// binding has not. Owned by the router.
#pragma once

#include "components/people_picker/people_picker_page.h"

class FriendListLogic;

class FriendListPage : public PeoplePickerPage {
    Q_OBJECT
public:
    explicit FriendListPage(QWidget* parent = nullptr);
};
