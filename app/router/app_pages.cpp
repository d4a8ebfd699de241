#include "router/app_pages.h"

#include "components/ai_chat2/ai_chat_view.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "middleware/auth_middleware.h"
#include "middleware/init_middleware.h"
#include "pages/ai_assist/ai_assist_controller.h"
#include "pages/ai_assist/ai_assist_page.h"
#include "pages/ai_notice/ai_notice_controller.h"
#include "pages/ai_notice/ai_notice_view.h"
#include "pages/app_main/app_main_binding.h"
#include "pages/app_main/app_main_page.h"
#include "pages/archive_project/archive_project.h"
#include "pages/archive_project/archive_project_controller.h"
#include "pages/home_project/home_project.h"
#include "pages/home_project/home_project_binding.h"
#include "pages/login/login_logic.h"
#include "pages/login/login_page.h"
#include "pages/member_list/member_list_logic.h"
#include "pages/member_list/member_list_page.h"
#include "pages/notfound/notfound_page.h"
#include "pages/project_form/project_form_controller.h"
#include "pages/project_form/project_form_page.h"
#include "pages/project_info/member/member_binding.h"
#include "pages/project_info/member/member_page.h"
#include "pages/project_info/project_manager/project_manager_page.h"
#include "pages/project_info/session_list/session_list_page.h"
#include "pages/splash/spalsh_controller.h"
#include "pages/splash/splash_page.h"
#include "pages/ucenter/experts_set/experts_set_page.h"
#include "pages/ucenter/models_set/models_set_page.h"
#include "pages/ucenter/pwd_set/pwd_set_logic.h"
#include "pages/ucenter/pwd_set/pwd_set_page.h"
#include "pages/ucenter/system_set/system_set_page.h"
#include "pages/ucenter/version/version_page.h"
#include "pages/user_agreement_privacy_policy/user_agreement_privacy_policy_logic.h"
#include "pages/user_agreement_privacy_policy/user_agreement_privacy_policy_page.h"

namespace {

using Middlewares = std::vector<std::shared_ptr<RouteMiddleware>>;

// Every entry but the login and agreement pages passes the login guard.
const Middlewares& guarded()
{
    static const Middlewares middlewares{std::make_shared<InitMiddleWare>(), std::make_shared<AuthMiddleWare>()};
    return middlewares;
}

const Middlewares& observedOnly()
{
    static const Middlewares middlewares{std::make_shared<InitMiddleWare>()};
    return middlewares;
}

template <typename Page> QWidget* build()
{
    return new Page;
}

// A binding that registers one controller of type C lazily.
template <typename C> std::shared_ptr<Binding> lazyBinding()
{
    return Binding::from([] { Registry::instance().lazyPut<C>([] { return std::make_unique<C>(); }); });
}

std::vector<RouteEntry> table()
{
    return {
        {.name = QStringLiteral("/app_main"),
            .page = build<AppMainPage>,
            .bindings = {std::make_shared<AppMainBinding>()},
            .transition = Transition::None,
            .middlewares = guarded()},
        {.name = QStringLiteral("/login"),
            .page = build<LoginPage>,
            .bindings = {std::make_shared<LoginBinding>()},
            .middlewares = observedOnly()},
        {.name = QStringLiteral("/user_agreement_privacy_policy"),
            .page =
                [] {
                    Registry::instance().put(std::make_unique<UserAgreementPrivacyPolicyLogic>());
                    return build<UserAgreementPrivacyPolicyPage>();
                },
            .middlewares = observedOnly()},
        {.name = QStringLiteral("/home_project"),
            .page = build<HomeProject>,
            .bindings = {std::make_shared<HomeProjectBinding>()},
            .middlewares = guarded()},
        {.name = QStringLiteral("/project_form"),
            .page = build<ProjectFormPage>,
            .bindings = {lazyBinding<ProjectFormController>()},
            .middlewares = guarded()},
        {.name = QStringLiteral("/archive_project"),
            .page = build<ArchiveProject>,
            .bindings = {lazyBinding<ArchiveProjectController>()},
            .middlewares = guarded()},
        {.name = QStringLiteral("/member_list"),
            .page = build<MemberListPage>,
            .bindings = {lazyBinding<MemberListLogic>()},
            .middlewares = guarded()},
        {.name = QStringLiteral("/project_info"),
            .page = build<MemberPage>,
            .bindings = {std::make_shared<MemberBinding>()},
            .middlewares = guarded()},
        // The workspace page registers its own controller.
        {.name = QStringLiteral("/project_manager"), .page = build<ProjectManagerPage>, .middlewares = guarded()},
        {.name = QStringLiteral("/session_list"), .page = build<SessionListPage>, .middlewares = guarded()},
        {.name = QStringLiteral("/system_set"), .page = build<SystemSetPage>, .middlewares = guarded()},
        {.name = QStringLiteral("/pwd_set"),
            .page =
                [] {
                    Registry::instance().put(std::make_unique<PwdSetLogic>());
                    return build<PwdSetPage>();
                },
            .middlewares = guarded()},
        {.name = QStringLiteral("/version"), .page = build<VersionPage>, .middlewares = guarded()},
        {.name = QStringLiteral("/models_set"), .page = build<ModelsSetPage>, .middlewares = guarded()},
        {.name = QStringLiteral("/experts_set"), .page = build<ExpertsSetPage>, .middlewares = guarded()},
        {.name = QStringLiteral("/outline_experts_set"),
            .page = build<OutlineExpertsSetPage>,
            .middlewares = guarded()},
        {.name = QStringLiteral("/my_experts"), .page = build<MyExpertsPage>, .middlewares = guarded()},
        {.name = QStringLiteral("/spalsh"),
            .page = build<SplashPage>,
            .bindings = {std::make_shared<SpalshBinding>()},
            .middlewares = guarded()},
        {.name = QStringLiteral("/ai_assist"),
            .page = build<AiAssistPage>,
            .bindings = {lazyBinding<AiAssistController>()},
            .middlewares = guarded()},
        {.name = QStringLiteral("/ai_notice"),
            .page = build<AiNoticePage>,
            .bindings = {lazyBinding<AiNoticeController>()},
            .middlewares = guarded()},
    };
}

} // namespace

const std::vector<RouteEntry>& AppPages::routes()
{
    static const std::vector<RouteEntry> routes = table();
    return routes;
}

const RouteEntry& AppPages::unknownRoute()
{
    static const RouteEntry route{.name = QStringLiteral("/notfound"), .page = build<NotfoundPage>};
    return route;
}

void AppPages::install()
{
    Router& router = Router::instance();
    router.addRoutes(routes());
    router.setUnknownRoute(unknownRoute());
    registerTextOptimisationPanel();
}
