// StartPointController: the streamed analysis frame, saving the form as a template and starting
// the conversation of the page's mode.
#include "framework/overlay.h"
#include "framework/registry.h"
#include "global.h"
#include "pages/project_info/project_manager/project_manager_controller.h"
#include "pages/project_info/session_list/commpoents/project_start_point/form_check.h"
#include "pages/project_info/session_list/commpoents/project_start_point/report_chat_hand_over.h"
#include "pages/project_info/session_list/commpoents/project_start_point/start_point_controller.h"
#include "pages/project_info/session_list/session_list_controller.h"
#include "services/file_write_api.h"
#include "services/project_api.h"
#include "services/project_material_api.h"
#include "utils/http/request.h"
#include "utils/stream/stream_reply.h"

#include <QList>
#include <QTimer>

// The events of the running generation, handled one at a time with a pause after each.
struct StreamEventQueue {
    // Stream callbacks append here and drainFrameEvents() takes from the front, so events are
    // handled in the order they arrived.
    QList<Json> events;
    // ended and failed can be set while events still wait; drainFrameEvents() looks at them once
    // the list is empty, so the last pieces of text are shown before the run closes.
    bool ended = false;
    bool failed = false;
    // True from the handling of one event until its pause has passed. Calls to drainFrameEvents()
    // in that time return at once, so a burst of arrivals cannot start a second timer chain.
    bool draining = false;
    // Names the current run. Each pause timer keeps the value it started with and gives up when
    // this one has moved on.
    quint64 serial = 0;
};

namespace {

constexpr auto kGeneratePromptPath = "/im-p/api/v1/project/p/model/generate_prompt";

// The constructor calls this once, so the token is read at that moment. Without a token, both the
// Authorization and open-id headers are sent empty.
HeaderList startPointStreamHeaders()
{
    const UserTokenModel token = Global::token.value_or(UserTokenModel{});
    return {{"Content-Type", "application/json"}, {"Accept", "text/event-stream"},
        {"Authorization", token.token.value_or(QString()).toUtf8()},
        {"open-id", token.openid.value_or(QString()).toUtf8()}};
}

// Anything but a JSON string becomes an empty text; get<std::string>() would throw on a null or a
// number.
QString frameText(const Json& value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

} // namespace

StartPointController::StartPointController(BgItems::Settings settings, QObject* parent)
    : Controller(parent)
    , streamHeaders(startPointStreamHeaders())
    , m_bg(new BgItems(settings, this))
    , m_frameEvents(std::make_unique<StreamEventQueue>())
{
    connect(m_bg, &BgItems::changed, this, [this] { update(); });
}

// Defaulted here because StreamEventQueue is a complete type in this place, which the unique_ptr
// holding it needs in order to delete it.
StartPointController::~StartPointController() = default;

void StartPointController::onClose()
{
    stopGeneration();
}

// The old frame is cleared first because "message" events append to analysis; otherwise the new
// text would follow the previous one.
void StartPointController::analysisCreate()
{
    analysis.clear();
    streamChat(streamHeaders, Json{{"target", target.toStdString()}, {"bg", m_bg->list()}});
}

// Works with or without a running stream. The raised serial makes a pause timer that is still
// pending return without touching the queue. It does not repaint by itself; streamChat() calls
// update() once the new state is set.
void StartPointController::stopGeneration()
{
    ++m_frameEvents->serial;
    m_frameEvents->events.clear();
    m_frameEvents->draining = false;
    if (m_stream) {
        m_stream->abort();
        m_stream->deleteLater();
    }
    m_stream = nullptr;
    generating = false;
}

void StartPointController::streamChat(const HeaderList& headers, const Json& body)
{
    // The fresh queue must carry the serial on, since a restart from 0 could match an old timer.
    // With serial 4, stopGeneration() makes it 5 and the new queue gets 6, so a timer holding 4
    // does nothing.
    stopGeneration();
    *m_frameEvents = StreamEventQueue{.serial = m_frameEvents->serial + 1};
    generating = true;
    thinking.clear();
    update();
    RequestOptions options;
    options.headers = headers;
    m_stream = Request::instance().postStream(
        QString::fromLatin1(kGeneratePromptPath), options, body, StreamFormat::Blocks, this);
    connect(m_stream, &StreamReply::eventReceived, this, [this](const StreamEvent& event) {
        m_frameEvents->events.append(event);
        drainFrameEvents();
    });
    connect(m_stream, &StreamReply::finished, this, [this] {
        m_frameEvents->ended = true;
        drainFrameEvents();
    });
    connect(m_stream, &StreamReply::failed, this, [this] {
        m_frameEvents->failed = true;
        drainFrameEvents();
    });
}

// Handles at most one event per call and lets the pause timer call it again. If three events
// arrive together, the first is handled at once, the others after one and two pauses, and the
// closing branch runs after the third pause at the earliest.
void StartPointController::drainFrameEvents()
{
    StreamEventQueue& queue = *m_frameEvents;
    if (queue.draining)
        return;
    if (queue.events.isEmpty()) {
        // Nothing is queued but the stream is still open, so the next arrival will call this
        // method again.
        if (!queue.ended && !queue.failed)
            return;
        // A failed run closes without this toast, even if the stream also reported its end.
        if (queue.ended && !queue.failed)
            Overlay::instance().showToast(QStringLiteral("生成结束"));
        queue.ended = queue.failed = false;
        generating = false;
        if (m_stream)
            m_stream->deleteLater();
        m_stream = nullptr;
        update();
        return;
    }
    queue.draining = true;
    handleFrameEvent(queue.events.takeFirst());
    // With this as context the timer is dropped when the controller is destroyed, and the serial
    // check covers a controller that lives on with another run.
    QTimer::singleShot(blockPause, this, [this, serial = queue.serial] {
        if (serial != m_frameEvents->serial)
            return;
        m_frameEvents->draining = false;
        emit scrollToBottomRequested();
        update();
        drainFrameEvents();
    });
}

// "message" adds to the frame, while "end" replaces it with its own content: "A", "B" and then an
// end with "ABC" leave "ABC". "think" carries its text directly as data, not in an object. Other
// event names are ignored.
void StartPointController::handleFrameEvent(const Json& event)
{
    const QString name = frameText(event.value("event", Json()));
    const Json data = event.value("data", Json());
    if (name == QLatin1String("message") && data.is_object()) {
        analysis += frameText(data.value("content", Json()));
    } else if (name == QLatin1String("end") && data.is_object()) {
        analysis = frameText(data.value("content", Json()));
    } else if (name == QLatin1String("think")) {
        thinking += frameText(data);
    } else if (name == QLatin1String("error")) {
        // An error whose data is not a string is shown as its JSON text. The run goes on until the
        // stream reports its end or failure.
        Overlay::instance().showError(
            QStringLiteral("报错： ") + (data.is_string() ? frameText(data) : QString::fromStdString(data.dump())));
    }
}

QCoro::Task<bool> StartPointController::saveToModel()
{
    return addAndAnalysis(1);
}

QCoro::Task<bool> StartPointController::startAnalysis()
{
    return addAndAnalysis(0);
}

// A flag of 1 saves the form as a template, 0 starts the conversation. The result is false when
// the form check fails, a needed receiver is missing, the request throws or reports false, or the
// controller is gone by the end.
QCoro::Task<bool> StartPointController::addAndAnalysis(int flag)
{
    if (!form_check::complete(flag == 1 ? &templateName : nullptr, target, analysis, *m_bg))
        co_return false;
    Overlay& overlay = Overlay::instance();
    Registry& registry = Registry::instance();
    if (flag == 0) {
        // Each id that is set needs its own receiver; with neither, the session list is needed. A
        // set sessionId with an empty reportId asks for ProjectManagerController alone.
        // startByMode() relies on this when it uses the session list without a null check.
        const bool ready = !sessionId.isEmpty() || !reportId.isEmpty()
            ? (sessionId.isEmpty() || registry.isRegistered<ProjectManagerController>())
                && (reportId.isEmpty() || registry.isRegistered<ReportChatHandOver>())
            : registry.isRegistered<SessionListController>();
        if (!ready) {
            overlay.showToast(QStringLiteral("无法开始处理：会话未就绪"));
            co_return false;
        }
    }
    overlay.showLoading(QStringLiteral("处理中..."));
    // The controller can be destroyed while a request is awaited, so no member is read after the
    // wait and self tells whether it still exists.
    QPointer<StartPointController> self(this);
    bool result = false;
    try {
        if (flag == 1) {
            Json body = startPointRecord();
            body["project_p_id"] = sessionId.toStdString();
            body["is_model"] = 1;
            body["m_name"] = templateName.toStdString();
            result = co_await ProjectAPI::addModel(std::move(body));
        } else {
            result = co_await startByMode(startPointRecord());
        }
    } catch (const std::exception&) { // shown by the client
    }
    // Another kind of overlay may have replaced the loading one during the wait, and that one must
    // stay up.
    if (overlay.kind() == Overlay::Kind::Loading)
        overlay.dismiss();
    if (result)
        overlay.showToast(flag == 1 ? QStringLiteral("保存成功") : QStringLiteral("处理成功"));
    co_return self&& result;
}

QCoro::Task<bool> StartPointController::startByMode(Json record)
{
    Registry& registry = Registry::instance();
    // The target and both ids are copied before the first co_await, as the members may be gone
    // after it.
    const QString sendText = target;
    const QString session = sessionId;
    const QString report = reportId;
    if (session.isEmpty() && report.isEmpty()) {
        SessionListController* sessions = registry.find<SessionListController>();
        sessions->projectPModel = record;
        sessions->input = sendText;
        sessions->addSession(sendText);
        co_return true;
    }
    bool result = false;
    if (!session.isEmpty()) {
        Json requestBody{{"id", session}, {"project_p_model", record}};
        result = co_await ProjectMaterialAPI::updateSession(std::move(requestBody));
        // Looked up after the wait because the workspace may have closed meanwhile; the session is
        // then updated but no message is sent.
        auto* workspace = registry.find<ProjectManagerController>();
        if (result && workspace) {
            workspace->engine().input = sendText;
            workspace->engine().sendMsg(SendMode::Normal, SendArgs{.analysis = sendText});
        }
    }
    if (!report.isEmpty()) {
        Json requestBody{{"id", report}, {"report_model", record}};
        result = co_await FileWriteAPI::updateReportModel(std::move(requestBody));
        // This pointer hides the QString of the same name; the id is already in the request body
        // by now.
        auto* report = registry.find<ReportChatHandOver>();
        if (result && report)
            report->sendAnalysis(sendText);
    }
    co_return result;
}
