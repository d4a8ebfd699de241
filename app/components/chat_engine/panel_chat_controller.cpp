/*
 * Runs a chat panel from start to close and turns changes of its engine, attachments and preview
 * into update() calls for the view. createEngine() comes first, since opening a conversation, the
 * bus events and onClose() use the engine or the attachments without a null check. onInit()
 * subscribes to the bus and starts the loads in the background. The loads hold a QPointer to the
 * panel, because it may be destroyed while a request is running, and look at it before touching
 * members again. What they bring reaches the derived panel through takeProjectInfo() and
 * takeExperts().
 */
#include "components/chat_engine/panel_chat_controller.h"

#include "components/chat_engine/answer_source_model.h"
#include "framework/overlay.h"
#include "services/project_api.h"
#include "services/project_material_api.h"
#include "utils/event_bus.h"

#include <chrono>
#include <qcorotimer.h>

PanelChatController::PanelChatController(QObject* parent)
    : Controller(parent)
    , m_preview(new PreviewController(this))
{
    connect(m_preview, &PreviewController::changed, this, [this] { update({QStringLiteral("chatView")}); });
}

void PanelChatController::createEngine(ChatEngineConfig config, PanelSettings settings)
{
    m_settings = std::move(settings);
    m_engine = new ChatEngine(std::move(config), this);
    m_attachments = new AttachmentPipeline(m_engine, this);
    // Ids named by the engine are passed on as they are. An empty list means the whole chat
    // changed: it becomes update({chatUpdateId}) when the panel set that id, and otherwise an
    // update() without ids.
    connect(m_engine, &ChatEngine::changed, this, [this](const QStringList& ids) {
        if (!ids.isEmpty())
            update(ids);
        else if (m_settings.chatUpdateId.isEmpty())
            update();
        else
            update({m_settings.chatUpdateId});
    });
    if (m_settings.filesUpdateView)
        connect(m_attachments, &AttachmentPipeline::changed, this, [this] { update({QStringLiteral("chatView")}); });
    if (m_settings.replyDrivesPreview)
        m_preview->followReplies(m_engine);
}

void PanelChatController::onInit()
{
    // Messages without a name are dropped here. The others go through the virtual onBusMessage(),
    // so a panel's override sees them first.
    m_bus = eventBus().on(this, [this](const BusModel& message) {
        if (message.name)
            onBusMessage(*message.name, message);
    });
    // Not awaited: a QCoro task starts at once and runs on after its handle is dropped, so
    // onInit() returns as soon as startUp() first has to wait.
    startUp();
}

QCoro::Task<void> PanelChatController::startUp()
{
    QPointer<PanelChatController> self(this);
    co_await m_preview->warmUp();
    // The view hands over its project right after registering: without a web view to wait for,
    // the loads still start after that.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // One check serves both waits above, since nothing between them touches the panel.
    if (!self)
        co_return;
    co_await getProjectInfo();
    // getProjectInfo() guards itself, but the panel may have gone during its request, so `self` is
    // looked at again before m_settings is read.
    if (self && m_settings.loadsExperts)
        co_await getExperts();
}

void PanelChatController::onClose()
{
    m_bus.cancel();
    m_engine->abortReply(); // a reply (an amendment) ends with its panel: nothing of it arrives later
}

void PanelChatController::onBusMessage(const QString& name, const BusModel& message)
{
    // Missing data reads as an empty text. For "autoFilterChange" toLongLong() gives 0 for that
    // and for a text that is not a whole number, while " 1 " is trimmed and gives 1.
    const QString data = message.data.value_or(QString());
    if (name == QLatin1String("open_sandbox"))
        m_preview->openForReply();
    else if (name == QLatin1String("onAnyInput"))
        m_attachments->applyProcessingUpdate(data);
    else if (name == QLatin1String("autoFilterChange"))
        projectInfo.auto_filter = data.trimmed().toLongLong();
}

void PanelChatController::openConversation(const QString& project)
{
    projectId = project;
    // The engine keeps its own copy of the id, which panel_chat::body() reads, so both must change
    // together and before the log is loaded.
    m_engine->projectId = project;
    initModels();
    // Started without waiting: the pane closes while the log is still loading.
    getReportChatList();
    m_preview->showSandboxChange(false);
}

void PanelChatController::initModels()
{
    model = answer_source::loadLocal({}).model;
    update({QStringLiteral("modelView")});
}

QCoro::Task<void> PanelChatController::getReportChatList()
{
    return m_engine->getHistoryList();
}

QCoro::Task<bool> PanelChatController::getProjectInfo()
{
    if (projectId.isEmpty())
        co_return false;
    QPointer<PanelChatController> self(this);
    ProjectInfoModal record;
    Json query{{"id", projectId}};
    try {
        // A failed request does not end the method: the empty record replaces the old projectInfo,
        // the view is updated and the result is true. False means no project id or a panel that is
        // gone.
        record = co_await ProjectAPI::info(std::move(query));
    } catch (const std::exception&) { // an empty record
    }
    if (!self)
        co_return false;
    projectInfo = record;
    // Called after projectInfo is set and before the update, so an override can read either one,
    // and the view sees what it took.
    takeProjectInfo(record);
    update({QStringLiteral("chatView")});
    co_return true;
}

void PanelChatController::takeProjectInfo(const ProjectInfoModal&)
{
}

QCoro::Task<void> PanelChatController::getExperts()
{
    QPointer<PanelChatController> self(this);
    Json answer;
    Json query{{"name", ""}, {"page", 1}, {"page_size", 999999999}};
    try {
        answer = co_await ProjectMaterialAPI::getExpertsInfo(std::move(query));
    } catch (const std::exception&) { // the list stays
        co_return;
    }
    // A missing code reads as null, which is not 0, so such an answer leaves the experts as they
    // were.
    if (!self || answer.value("code", Json()) != 0)
        co_return;
    // A null or otherwise unexpected `data` gives takeExperts() an empty array. A `list` of
    // another type is passed on unchanged, so an override has to check that it is an array.
    const Json data = answer.value("data", Json::object());
    takeExperts(data.is_object() ? data.value("list", Json::array()) : Json::array());
    update({QStringLiteral("chatView")});
}

void PanelChatController::takeExperts(const Json&)
{
}

QCoro::Task<bool> PanelChatController::deleteConversation(DeleteRequest request, Json query)
{
    QPointer<PanelChatController> self(this);
    bool deleted = false;
    try {
        // A refusal and an exception both leave `deleted` false and end in the same failure toast.
        deleted = co_await request(std::move(query));
    } catch (const std::exception&) {
    }
    if (!deleted) {
        Overlay::instance().showToast(QStringLiteral("删除失败"));
        co_return false;
    }
    Overlay::instance().showToast(QStringLiteral("删除成功"));
    // The toasts belong to the application's overlay and appear even when the panel is gone; only
    // the reload needs it. The reload is not awaited, so true is returned while the log may still
    // be loading.
    if (self)
        getReportChatList();
    co_return true;
}
