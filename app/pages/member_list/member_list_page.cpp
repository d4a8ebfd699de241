/*
 * Connects the people picker's view with this route's controller, which is looked up or created
 * before the base class is constructed.
 */
#include "pages/member_list/member_list_page.h"

#include "framework/registry.h"
#include "pages/member_list/member_list_logic.h"

namespace {

// Reuses a registered controller, so that the page does not replace it; the registry owns it
// either way.
MemberListLogic* memberListLogic()
{
    Registry& registry = Registry::instance();
    return registry.isRegistered<MemberListLogic>() ? registry.find<MemberListLogic>()
                                                    : registry.put(std::make_unique<MemberListLogic>());
}

} // namespace

MemberListPage::MemberListPage(QWidget* parent)
    : PeoplePickerPage(memberListLogic(), QStringLiteral("我的成员"), parent)
{
}
