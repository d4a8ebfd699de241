// The member picker: the people picker over the organisation's people. Lives while the route
// "/member_list" is open.
#pragma once

#include "components/people_picker/people_picker_logic.h"

class MemberListLogic : public PeoplePickerLogic {
    Q_OBJECT
public:
    using PeoplePickerLogic::PeoplePickerLogic;

    QCoro::Task<void> getFriendList() override;
};
