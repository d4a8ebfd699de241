#include "pages/ucenter/experts_set/expert_socket_router.h"

#include "utils/event_bus.h"
#include "utils/json_qt.h"
#include "utils/json_read.h"

namespace expert_socket_router {

void route(const QString& event, const nlohmann::ordered_json& data, const char* idKey, const QString& expertId)
{
    const auto& record = json_read::field(data, "data");
    if (event != QLatin1String("thread_project_kg") || !record.is_object())
        return;
    if (record.value(idKey, nlohmann::ordered_json()) != expertId.toStdString())
        return;
    if (record.value("type", nlohmann::ordered_json()) == 2) {
        eventBus().fire(BusModel{QStringLiteral("onAnyInput"), jsonText(data)});
    } else {
        const nlohmann::ordered_json framed{{"event", event.toStdString()}, {"data", data}};
        eventBus().fire(BusModel{QStringLiteral("onAnyKgCom"), jsonText(framed)});
    }
}

} // namespace expert_socket_router
