// The demo organisation's people: the demo user first, then colleagues. Shared by the account,
// task, member and organisation routes.
#pragma once

#include "utils/json.h"
#include <vector>

namespace devserver::demo {

struct Person {
    int id;
    const char* nickname;
    const char* mobile;
    int deptId;
    const char* dept;
    const char* post;
};

const std::vector<Person>& people();
const Person* personById(long long id);

// {"id", "avatar", "nickname", "mobile", "dept", "post"}: a row of the user pickers.
Json pickerRow(const Person& person);

} // namespace devserver::demo
