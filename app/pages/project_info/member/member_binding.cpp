#include "pages/project_info/member/member_binding.h"

#include "framework/registry.h"
#include "pages/project_info/member/member_controller.h"

void MemberBinding::dependencies()
{
    Registry::instance().lazyPut<MemberController>([] { return std::make_unique<MemberController>(); });
}
