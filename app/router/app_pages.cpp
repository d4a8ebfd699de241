/*
 * Maps route names to page factories and hands the result to the router. install is the entry
 * point: it passes on the table from routes, which is built on first use, and the separate unknown
 * route. An entry holds a function that creates the page, the bindings that register its
 * controller and the middlewares to pass; no page exists until that function is called. A
 * controller must be registered before a page's constructor looks for it, so it comes from a
 * binding, from the page function just ahead of the page, or from the page itself.
 */
#include "router/app_pages.h"

#include "components/ai_chat2/ai_chat_view.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "middleware/auth_middleware.h"
#include "middleware/init_middleware.h"
#include "pages/account_set/account_set_logic.h"
#include "pages/account_set/account_set_page.h"
#include "pages/ai_assist/ai_assist_controller.h"
#include "pages/ai_assist/ai_assist_page.h"
#include "pages/ai_chat/ai_chat_binding.h"
#include "pages/ai_chat/ai_chat_page.h"
#include "pages/ai_notice/ai_notice_controller.h"
#include "pages/ai_notice/ai_notice_view.h"
#include "pages/ai_project_task/ai_project_task_controller.h"
#include "pages/ai_project_task/ai_project_task_page.h"
#include "pages/app_main/app_main_binding.h"
#include "pages/app_main/app_main_page.h"
#include "pages/archive_project/archive_project.h"
#include "pages/archive_project/archive_project_controller.h"
#include "pages/create_task/create_task_logic.h"
#include "pages/create_task/create_task_page.h"
#include "pages/home_project/home_project.h"
#include "pages/home_project/home_project_binding.h"
#include "pages/login/login_logic.h"
#include "pages/login/login_page.h"
#include "pages/member_list/member_list_logic.h"
#include "pages/member_list/member_list_page.h"
#include "pages/my_friend/add_friend/add_friend_logic.h"
#include "pages/my_friend/add_friend/add_friend_page.h"
#include "pages/my_friend/add_friend/friend_verification/friend_verification_logic.h"
#include "pages/my_friend/add_friend/friend_verification/friend_verification_page.h"
#include "pages/my_friend/add_friend/is_friend/is_friend_logic.h"
#include "pages/my_friend/add_friend/is_friend/is_friend_page.h"
#include "pages/my_friend/friend_chat/friend_chat_logic.h"
#include "pages/my_friend/friend_chat/friend_chat_page.h"
#include "pages/my_friend/friend_list/friend_list_logic.h"
#include "pages/my_friend/friend_list/friend_list_page.h"
#include "pages/my_friend/my_friend_logic.h"
#include "pages/my_friend/my_friend_page.h"
#include "pages/my_friend/new_friend/new_friend_logic.h"
#include "pages/my_friend/new_friend/new_friend_page.h"
#include "pages/my_friend/personal_data/personal_data_page.h"
#include "pages/notfound/notfound_page.h"
#include "pages/organizational_management/organizational_management_logic.h"
#include "pages/organizational_management/organizational_management_page.h"
#include "pages/project_atlas/project_atlas_controller.h"
#include "pages/project_atlas/project_atlas_page.h"
#include "pages/project_excel/project_excel_controller.h"
#include "pages/project_excel/project_excel_page.h"
#include "pages/project_follow/project_follow_controller.h"
#include "pages/project_follow/project_follow_page.h"
#include "pages/project_form/project_form_controller.h"
#include "pages/project_form/project_form_page.h"
#include "pages/project_info/member/member_binding.h"
#include "pages/project_info/member/member_page.h"
#include "pages/project_info/project_kg/project_kg_binding.h"
#include "pages/project_info/project_kg/project_kg_page.h"
#include "pages/project_info/project_manager/project_manager_page.h"
#include "pages/project_info/project_set/project_set_page.h"
#include "pages/project_info/session_list/session_list_page.h"
#include "pages/project_report/project_report_page.h"
#include "pages/splash/spalsh_controller.h"
#include "pages/splash/splash_page.h"
#include "pages/task_control/task_control_controller.h"
#include "pages/task_control/task_control_page.h"
#include "pages/task_member/task_member_logic.h"
#include "pages/task_member/task_member_page.h"
#include "pages/ucenter/cancel_account/cancel_account_logic.h"
#include "pages/ucenter/cancel_account/cancel_account_page.h"
#include "pages/ucenter/experts_set/experts_set_page.h"
#include "pages/ucenter/models_set/models_set_page.h"
#include "pages/ucenter/opinion/opinion_logic.h"
#include "pages/ucenter/opinion/opinion_page.h"
#include "pages/ucenter/pwd_set/pwd_set_logic.h"
#include "pages/ucenter/pwd_set/pwd_set_page.h"
#include "pages/ucenter/system_set/system_set_page.h"
#include "pages/ucenter/version/version_page.h"
#include "pages/user_agreement_privacy_policy/user_agreement_privacy_policy_logic.h"
#include "pages/user_agreement_privacy_policy/user_agreement_privacy_policy_page.h"
#include "pages/vip/components/log/log_controller.h"
#include "pages/vip/components/log/log_page.h"
#include "pages/vip/vip_controller.h"
#include "pages/vip/vip_page.h"

namespace {

using Middlewares = std::vector<std::shared_ptr<RouteMiddleware>>;

// Every entry but the login and agreement pages passes the login guard.
const Middlewares& guarded()
{
    // The list is made once and the entries copy its shared pointers, so the guarded routes all
    // work with the same two middleware objects, and state kept in one of them is common to those
    // routes. InitMiddleWare stands ahead of AuthMiddleWare; keep that order when adding to the
    // list.
    static const Middlewares middlewares{std::make_shared<InitMiddleWare>(), std::make_shared<AuthMiddleWare>()};
    return middlewares;
}

// The login page cannot sit behind the login guard, since a user without a login has to reach it;
// the agreement is open in the same way.
const Middlewares& observedOnly()
{
    // This InitMiddleWare is a different object from the one in guarded, so anything stored in its
    // members is not shared between the two lists.
    static const Middlewares middlewares{std::make_shared<InitMiddleWare>()};
    return middlewares;
}

// Used in the table as a function, not as a call: build<VipPage> there names the factory and makes
// no widget. Each later call makes a new page, so pages keep nothing from an earlier visit in
// their own members. The page class must be constructible without arguments, and no parent is
// passed, so the caller has to take ownership.
template <typename Page> QWidget* build()
{
    return new Page;
}

// A page whose builder registers a new controller of type C first.
template <typename C, typename Page> QWidget* registering()
{
    // The order matters: a page that looks up its controller in its constructor, as VipPage does
    // with find, would come too early if it were made first. Unlike with a lazy binding, the
    // controller is created on each call, whether or not the page asks for it.
    Registry::instance().put(std::make_unique<C>());
    return new Page;
}

// A binding that registers one controller of type C lazily.
template <typename C> std::shared_ptr<Binding> lazyBinding()
{
    // Two lambdas nest here. The outer one runs when the binding is applied and only records the
    // inner one as a factory; the inner one creates the controller when it is wanted. For "/vip"
    // that is the find<VipController>() in the VipPage constructor. Neither captures anything, so
    // the binding can stay in the table for the whole run and be applied more than once.
    return Binding::from([] { Registry::instance().lazyPut<C>([] { return std::make_unique<C>(); }); });
}

// The name is the key that callers pass to toNamed, so both must match letter for letter,
// including spellings such as "/spalsh". The wallet's two log buttons, for instance, both open
// "/vip_log" and differ only in their parameters. Renaming an entry therefore means changing its
// callers too.
std::vector<RouteEntry> table()
{
    // Designated initialisers have to follow the order in which RouteEntry declares its members:
    // name, page, bindings, transition, middlewares; a swapped pair does not compile. A member
    // left out keeps its default without a warning at run time, so a new entry needs its
    // middlewares written out. "/app_main" alone sets a transition. The entries are copied from
    // the initialiser list into the vector, so whatever goes into one must be copyable.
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
                    // The same two steps as registering<UserAgreementPrivacyPolicyLogic,
                    // UserAgreementPrivacyPolicyPage>, written out: the controller goes in first
                    // so that the page can find it.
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
        {.name = QStringLiteral("/project_excel"),
            .page = build<ProjectExcelPage>,
            .bindings = {lazyBinding<ProjectExcelController>()},
            .middlewares = guarded()},
        {.name = QStringLiteral("/project_atlas"),
            .page = build<ProjectAtlasPage>,
            .bindings = {lazyBinding<ProjectAtlasController>()},
            .middlewares = guarded()},
        {.name = QStringLiteral("/project_follow"),
            .page = build<ProjectFollowPage>,
            .bindings = {lazyBinding<ProjectFollowController>()},
            .middlewares = guarded()},
        {.name = QStringLiteral("/project_set"), .page = build<ProjectSetPage>, .middlewares = guarded()},
        {.name = QStringLiteral("/project_kg"),
            .page = build<ProjectKgPage>,
            .bindings = {std::make_shared<ProjectKgBinding>()},
            .middlewares = guarded()},
        {.name = QStringLiteral("/system_set"), .page = build<SystemSetPage>, .middlewares = guarded()},
        {.name = QStringLiteral("/pwd_set"),
            .page =
                [] {
                    // Equal to registering<PwdSetLogic, PwdSetPage>: a fresh PwdSetLogic is made
                    // for each page built, so its members carry nothing over from an earlier
                    // visit.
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
        {.name = QStringLiteral("/ai_chat"),
            .page = build<AiChatPage>,
            .bindings = {std::make_shared<AiChatBinding>()},
            .middlewares = guarded()},
        // The user centre's contacts, organisation, profile and wallet.
        {.name = QStringLiteral("/organizational_management"),
            .page = build<OrganizationalManagementPage>,
            .bindings = {lazyBinding<OrganizationalManagementLogic>()},
            .middlewares = guarded()},
        {.name = QStringLiteral("/account_set"),
            .page = build<AccountSetPage>,
            .bindings = {lazyBinding<AccountSetLogic>()},
            .middlewares = guarded()},
        {.name = QStringLiteral("/vip"),
            .page = build<VipPage>,
            .bindings = {lazyBinding<VipController>()},
            .middlewares = guarded()},
        {.name = QStringLiteral("/vip_log"),
            .page = build<LogPage>,
            .bindings = {lazyBinding<LogController>()},
            .middlewares = guarded()},
        {.name = QStringLiteral("/my_friend"),
            .page = build<MyFriendPage>,
            .bindings = {lazyBinding<MyFriendLogic>()},
            .middlewares = guarded()},
        {.name = QStringLiteral("/add_friend"),
            .page = build<AddFriendPage>,
            .bindings = {lazyBinding<AddFriendLogic>()},
            .middlewares = guarded()},
        {.name = QStringLiteral("/is_friend"),
            .page = build<IsFriendPage>,
            .bindings = {lazyBinding<IsFriendLogic>()},
            .middlewares = guarded()},
        {.name = QStringLiteral("/friend_verification"),
            .page = build<FriendVerificationPage>,
            .bindings = {lazyBinding<FriendVerificationLogic>()},
            .middlewares = guarded()},
        {.name = QStringLiteral("/friend_list"),
            .page = build<FriendListPage>,
            .bindings = {lazyBinding<FriendListLogic>()},
            .middlewares = guarded()},
        {.name = QStringLiteral("/new_friend"),
            .page = build<NewFriendPage>,
            .bindings = {lazyBinding<NewFriendLogic>()},
            .middlewares = guarded()},
        {.name = QStringLiteral("/friend_chat"),
            .page = registering<FriendChatLogic, FriendChatPage>,
            .middlewares = guarded()},
        // The page registers its controller.
        {.name = QStringLiteral("/personal_data"), .page = build<PersonalDataPage>, .middlewares = guarded()},
        {.name = QStringLiteral("/opinion"), .page = registering<OpinionLogic, OpinionPage>, .middlewares = guarded()},
        {.name = QStringLiteral("/cancel_account"),
            .page = registering<CancelAccountLogic, CancelAccountPage>,
            .middlewares = guarded()},
        {.name = QStringLiteral("/spalsh"),
            .page = build<SplashPage>,
            .bindings = {std::make_shared<SpalshBinding>()},
            .middlewares = guarded()},
        {.name = QStringLiteral("/ai_assist"),
            .page = build<AiAssistPage>,
            .bindings = {lazyBinding<AiAssistController>()},
            .middlewares = guarded()},
        {.name = QStringLiteral("/task_control"),
            .page = build<TaskControlPage>,
            .bindings = {lazyBinding<TaskControlController>()},
            .middlewares = guarded()},
        {.name = QStringLiteral("/task_member"),
            .page = build<Task_memberPage>,
            .bindings = {lazyBinding<Task_memberLogic>()},
            .middlewares = guarded()},
        {.name = QStringLiteral("/create_task"),
            .page = build<CreateTaskPage>,
            .bindings = {lazyBinding<Create_taskLogic>()},
            .middlewares = guarded()},
        // The report page registers its controller.
        {.name = QStringLiteral("/file_write"), .page = build<ProjectReportPage>, .middlewares = guarded()},
        {.name = QStringLiteral("/ai_notice"),
            .page = build<AiNoticePage>,
            .bindings = {lazyBinding<AiNoticeController>()},
            .middlewares = guarded()},
        {.name = QStringLiteral("/ai_project_task"),
            .page = build<AiProjectTaskPage>,
            .bindings = {lazyBinding<AiProjectTaskController>()},
            .middlewares = guarded()},
    };
}

} // namespace

const std::vector<RouteEntry>& AppPages::routes()
{
    // Filled on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls do not build the entries again. The language makes this first call
    // thread-safe. The lists of guarded and observedOnly are created while table runs, on their
    // first use.
    static const std::vector<RouteEntry> routes = table();
    return routes;
}

const RouteEntry& AppPages::unknownRoute()
{
    // Kept apart from the table, which has no "/notfound" entry. It names no bindings and no
    // middlewares, so nothing here registers a controller for NotfoundPage or puts the login guard
    // in front of it.
    static const RouteEntry route{.name = QStringLiteral("/notfound"), .page = build<NotfoundPage>};
    return route;
}

// Has to run before the first navigation by name, because the router receives the names here. Each
// call hands over the whole table again, so one call at start-up is enough.
void AppPages::install()
{
    Router& router = Router::instance();
    // This call of routes builds the table if nothing has asked for it yet. That creates the
    // bindings and middlewares, but no page and no lazily bound controller.
    router.addRoutes(routes());
    router.setUnknownRoute(unknownRoute());
    registerTextOptimisationPanel();
}
