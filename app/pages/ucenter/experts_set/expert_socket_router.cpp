/*
 * Turns WebSocket frames into a failure dialog or a bus event. The two are independent: a failed
 * frame shows its message and still goes on to the event checks.
 */
#include "pages/ucenter/experts_set/expert_socket_router.h"

#include "framework/router.h"
#include "utils/dialogs/confirm_dialog.h"
#include "utils/event_bus.h"
#include "utils/json_qt.h"
#include "utils/json_read.h"

namespace expert_socket_router {

void showFailure(const QString& message)
{
    if (!Router::instance().pageHost())
        return;
    Router::instance().dialog(
        [message] {
            return showConfirm(
                {.content = message, .confirm = QStringLiteral("知道了"), .noCancel = true, .onConfirm = [] {
                     Router::instance().back();
                 }});
        },
        {.name = QStringLiteral("expert_failed_dialog")});
}

void route(const QString& event, const Json& data, const char* idKey, const QString& expertId)
{
    if (data.is_object() && data.value("status", Json()) == "failed") {
        const auto& failure = json_read::field(data, "data");
        const auto message = failure.is_object() ? failure.value("message", Json()) : Json();
        showFailure(
            message.is_string() ? QString::fromStdString(message.get<std::string>()) : QStringLiteral("未知错误"));
    }
    const auto& record = json_read::field(data, "data");
    if (event != QLatin1String("thread_project_kg") || !record.is_object())
        return;
    // A record without the id key yields null, which equals no string, so it is dropped like
    // another expert's.
    if (record.value(idKey, Json()) != expertId.toStdString())
        return;
    if (record.value("type", Json()) == 2) {
        eventBus().fire(BusModel{QStringLiteral("onAnyInput"), jsonText(data)});
    } else {
        // The two events differ in shape: onAnyInput carries the frame's data as it came, while
        // onAnyKgCom wraps it with the event name, as {"event": "thread_project_kg", "data": ...}.
        // The inner pairs make nlohmann's initializer list an object, not an array.
        const Json framed{{"event", event.toStdString()}, {"data", data}};
        eventBus().fire(BusModel{QStringLiteral("onAnyKgCom"), jsonText(framed)});
    }
}

} // namespace expert_socket_router
