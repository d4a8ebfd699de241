#include "pages/project_info/session_list/session_list_controller.h"

#include "utils/event_bus.h"
#include "utils/json_qt.h"
#include "utils/json_read.h"
#include "utils/socket/websocket_client.h"

void SessionListController::sktOnAny()
{
    WebsocketClient& socket = WebsocketClient::instance();
    socket.offAny(this);
    socket.onAny(
        this, [this](const QString& event, const nlohmann::ordered_json& data) { routeSocketFrame(event, data); });
}

void SessionListController::onClose()
{
    WebsocketClient::instance().offAny(this);
}

void SessionListController::routeSocketFrame(const QString& event, const nlohmann::ordered_json& data) const
{
    const auto& record = json_read::field(data, "data");
    if (!record.is_object())
        return;
    const bool sameProject = record.value("project_id", nlohmann::ordered_json()) == projectId.toStdString();
    const bool typeTwo = record.value("type", nlohmann::ordered_json()) == 2;
    auto fire = [](const char* name, const nlohmann::ordered_json& payload) {
        eventBus().fire(BusModel{QString::fromLatin1(name), jsonText(payload)});
    };
    const nlohmann::ordered_json framed{{"event", event.toStdString()}, {"data", data}};

    if (event == QLatin1String("thread_project_kg") && sameProject)
        typeTwo ? fire("onAnyInput", data) : fire("onAnyKgCom", framed);
    else if (event == QLatin1String("thread_file_to_pkg") && sameProject && !typeTwo)
        fire("onAnyKgCom", framed);
    else if (event == QLatin1String("thread_file_content"))
        fire("thread_file_content", framed);
    else if (event == QLatin1String("thread_auto_write_report"))
        fire("thread_auto_write_report", data);
    else if (event == QLatin1String("thread_chat_or_expert") && sameProject)
        fire("onThreadChatOrExpert", data);
    else if (event == QLatin1String("thread_report_chat_or_expert") && sameProject)
        fire("onThreadReportChatOrExpert", data);
}
