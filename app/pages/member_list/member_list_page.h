// The member picker's view ("/member_list", "我的成员") over the route's MemberListLogic. Owned by
// the router.
#pragma once

#include "components/people_picker/people_picker_page.h"

class MemberListPage : public PeoplePickerPage {
    Q_OBJECT
public:
    explicit MemberListPage(QWidget* parent = nullptr);
};
