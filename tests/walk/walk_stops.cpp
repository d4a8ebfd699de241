#include "walk_stops.h"

#include "client_routes.h"
#include "gallery_scenes.h"
#include "router/app_pages.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>

namespace {

QString controlText(const QWidget& control)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
        return button->text() + u' ' + button->toolTip();
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return label->text() + u' ' + label->toolTip();
    return control.toolTip();
}

} // namespace

std::vector<WalkStop> walkStops()
{
    std::vector<WalkStop> stops;
    for (const RouteEntry& route : AppPages::routes()) {
        // The conversation page takes a conversation object: the gallery scene builds it.
        const QString opens = route.name == QLatin1String("/ai_chat") ? QStringLiteral("/gallery/ai_chat") : route.name;
        stops.push_back({route.name, opens, clientRouteArguments(route.name), false});
    }
    // A scene opens with the arguments the gallery's checks give it: without them, one that waits
    // for a project's data (the session list's drawer) never comes to rest.
    for (const RouteEntry& scene : galleryRoutes())
        stops.push_back({scene.name, scene.name, galleryRouteArguments(scene.name), true});
    return stops;
}

bool walkDenies(const QWidget& control)
{
    // Signing out or closing the account ends the walk's session; deleting, leaving, dismissing
    // and archiving change the demo data the later stops look at; calls, payments and sending
    // reach out of the client.
    static const QRegularExpression denied(QStringLiteral("退出|注销|删除|移除|解散|归档|清空|拨打|通话|视频|语音|呼叫|"
                                                          "支付|购买|充值|发送|提交|上传|下载|导出|分享|登录|注册"));
    static const QRegularExpression deniedName(
        QStringLiteral("logout|signout|delete|remove|call|pay|send|upload|download|export"),
        QRegularExpression::CaseInsensitiveOption);
    return controlText(control).contains(denied) || control.objectName().contains(deniedName);
}

bool walkLeaves(const QWidget& control)
{
    static const QRegularExpression leaving(QStringLiteral("^(‹|<|←|×|✕|返回.*|取消|关闭)$"));
    static const QRegularExpression leavingName(
        QStringLiteral("back|close|cancel"), QRegularExpression::CaseInsensitiveOption);
    const auto* button = qobject_cast<const QAbstractButton*>(&control);
    const bool leavingText
        = button && (button->text().trimmed().contains(leaving) || button->toolTip().trimmed().contains(leaving));
    // A tab of the main page's bar shows another page in its place, and the main page keeps it.
    return leavingText || control.objectName().contains(leavingName) || control.inherits("TabItem");
}
