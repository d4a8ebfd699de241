/*
 * Holds the fixed table of demo people, finds one by id and shapes one as a picker row.
 */
#include "devserver/demo/people.h"

#include "devserver/demo/session.h"

namespace devserver::demo {

const std::vector<Person>& people()
{
    // Built once, on the first call, and never changed, so the pointers personById gives out stay
    // valid while the program runs.
    static const std::vector<Person> all{
        {kUserId, "林晓", kAccount, 11, "产品研发部", "项目经理"},
        {10002, "周航", "13800138001", 11, "产品研发部", "高级工程师"},
        {10003, "陈雨桐", "13800138002", 12, "市场部", "市场专员"},
        {10004, "王磊", "13800138003", 13, "供应链管理部", "采购主管"},
        {10005, "赵敏", "13800138004", 12, "市场部", "品牌经理"},
        // A namesake of 王磊 in another department.
        {10006, "王磊", "13800138005", 12, "市场部", "市场专员"},
    };
    return all;
}

const Person* personById(long long id)
{
    for (const Person& person : people())
        if (person.id == id)
            return &person;
    return nullptr;
}

// The department goes out by name only; deptId is not in the row.
Json pickerRow(const Person& person)
{
    return {{"id", person.id}, {"avatar", ""}, {"nickname", person.nickname}, {"mobile", person.mobile},
        {"dept", person.dept}, {"post", person.post}};
}

} // namespace devserver::demo
