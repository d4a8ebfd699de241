// The friend list: the people picker over the signed-in user's IM friends; picking for a project
// marks its members. Registered by the route's binding, or by the page when the friends hub pushes
// it directly (then it lists without arguments).
#pragma once

#include "components/people_picker/people_picker_logic.h"

class FriendListLogic : public PeoplePickerLogic {
    Q_OBJECT
public:
    using PeoplePickerLogic::PeoplePickerLogic;

    QCoro::Task<void> getFriendList() override;
};

// Opens "/friend_list" picking for the project: nothing when the user goes back; after
// "确认" the picked friends ({"u_id", "u_name"} maps, in the order they were ticked). `list` is
// the caller's picks so far; it is not changed.
QCoro::Task<std::optional<QVariantList>> pickFriends(QString projectId, QVariantList list);
