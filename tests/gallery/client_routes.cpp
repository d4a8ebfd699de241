/*
 * Looks up the arguments a client page needs to open on the demo data, keyed by route name. One
 * project and one peer are reused across the table, so pages opened one after another show the
 * same records. Gallery scenes that embed a client page have no entries of their own: their names
 * are mapped to that page's route and go through the same lookup, so a change to a page's
 * arguments reaches its scenes too.
 */
#include "client_routes.h"

#include "devserver/demo/session.h"

#include <QHash>

namespace {

// These must match records in the demo data; changing one moves every route that uses it.
const QString kProject = QStringLiteral("3106");
const QString kPeer = QStringLiteral("10002");
const QString kPeerName = QStringLiteral("周航");

} // namespace

RouteArguments clientRouteArguments(const QString& route)
{
    // The same ID is given under two keys, "userID" and "id". The map is passed whole as the
    // "data" argument, whereas "/personal_data" takes the bare ID there.
    const QVariantMap peer{{QStringLiteral("userID"), kPeer}, {QStringLiteral("id"), kPeer},
        {QStringLiteral("nickname"), kPeerName}, {QStringLiteral("mobile"), QStringLiteral("13800138002")}};
    const QString power = QString::fromLatin1(devserver::demo::kPowerUuid);
    // Filled on the first call and kept for the rest of the run, so later calls only do the
    // lookup.
    static const QHash<QString, RouteArguments> arguments{
        {QStringLiteral("/user_agreement_privacy_policy"), {{QStringLiteral("pageType"), QStringLiteral("user")}}},
        {QStringLiteral("/member_list"), {{QStringLiteral("project_id"), kProject}}},
        {QStringLiteral("/project_info"),
            {{QStringLiteral("id"), QStringLiteral("3102")},
                {QStringLiteral("title"), QStringLiteral("智慧园区能耗监测平台")}}},
        // The session with an answered question, as the session list opens it.
        {QStringLiteral("/project_manager"),
            {{QStringLiteral("project_id"), kProject}, {QStringLiteral("session_id"), QStringLiteral("9001")}}},
        {QStringLiteral("/session_list"),
            {{QStringLiteral("project_id"), kProject}, {QStringLiteral("type"), QString()}}},
        {QStringLiteral("/project_excel"), {{QStringLiteral("project_id"), kProject}}},
        {QStringLiteral("/project_follow"), {{QStringLiteral("project_id"), kProject}}},
        {QStringLiteral("/project_set"), {{QStringLiteral("project_id"), kProject}}},
        {QStringLiteral("/project_kg"), {{QStringLiteral("project_id"), kProject}}},
        {QStringLiteral("/models_set"), {{QStringLiteral("power_uuid"), power}}},
        {QStringLiteral("/experts_set"), {{QStringLiteral("power_uuid"), power}}},
        {QStringLiteral("/vip_log"), {{QStringLiteral("type"), QStringLiteral("1")}}},
        {QStringLiteral("/is_friend"), {{QStringLiteral("data"), peer}}},
        {QStringLiteral("/friend_verification"), {{QStringLiteral("data"), peer}}},
        {QStringLiteral("/friend_chat"), {{QStringLiteral("userId"), kPeer}, {QStringLiteral("name"), kPeerName}}},
        {QStringLiteral("/personal_data"), {{QStringLiteral("data"), kPeer}}},
        {QStringLiteral("/ai_assist"),
            {{QStringLiteral("id"), kProject}, {QStringLiteral("title"), QStringLiteral("新能源电池回收调研")}}},
        {QStringLiteral("/task_control"),
            {{QStringLiteral("project_id"), kProject}, {QStringLiteral("user_id"), kPeer},
                {QStringLiteral("user_name"), kPeerName}}},
        {QStringLiteral("/file_write"),
            {{QStringLiteral("project_id"), kProject}, {QStringLiteral("report_id"), QStringLiteral("501")},
                {QStringLiteral("type"), QStringLiteral("1")}}},
        {QStringLiteral("/ai_notice"),
            {{QStringLiteral("project_id"), kProject}, {QStringLiteral("user_id"), kPeer},
                {QStringLiteral("user_name"), kPeerName}}},
        {QStringLiteral("/ai_project_task"), {{QStringLiteral("project_id"), kProject}}},
    };
    // For a route without an entry, value() returns empty arguments instead of failing.
    return arguments.value(route);
}

RouteArguments galleryRouteArguments(const QString& route)
{
    // Matched by prefix, so a new workspace scene gets the project page's arguments just by its
    // name; the drawer below needs the exact name.
    if (route.startsWith(QLatin1String("/gallery/workspace_")))
        return clientRouteArguments(QStringLiteral("/project_manager"));
    if (route == QLatin1String("/gallery/session_list_drawer"))
        return clientRouteArguments(QStringLiteral("/session_list"));
    return {};
}
