#include "components/eic/chat/eic_chat_view_controller.h"

#include "components/chat_engine/answer_source_model.h"
#include "components/eic/chat/eic_chat_config.h"
#include "framework/overlay.h"
#include "services/file_write_api.h"
#include "services/project_api.h"
#include "utils/event_bus.h"

#include <chrono>
#include <qcorotimer.h>
#include <spdlog/spdlog.h>

namespace {

using Json = nlohmann::ordered_json;

} // namespace

EICChatViewController::EICChatViewController(QObject* parent)
    : Controller(parent)
    , m_engine(new ChatEngine(eic_chat::config(), this))
    , m_preview(new PreviewController(this))
    , m_attachments(new AttachmentPipeline(m_engine, this))
{
    connect(m_engine, &ChatEngine::changed, this,
        [this](const QStringList& ids) { update(ids.isEmpty() ? QStringList{QStringLiteral("chatContent")} : ids); });
    connect(m_preview, &PreviewController::changed, this, [this] { update({QStringLiteral("chatView")}); });
    connect(m_attachments, &AttachmentPipeline::changed, this, [this] { update({QStringLiteral("chatView")}); });
    connect(m_engine, &ChatEngine::codeOpened, this, [this](const Json& code) {
        m_preview->sandboxData = code;
        m_preview->showSandboxChange(true, PreviewController::kCodeTab);
    });
    connect(m_engine, &ChatEngine::replyEnded, this,
        [this] { m_preview->codeOrPreviewChange(PreviewController::kPreviewTab); });
}

void EICChatViewController::onInit()
{
    m_bus = eventBus().on(this, [this](const BusModel& message) {
        if (message.name)
            onBusMessage(*message.name, message.data.value_or(QString()));
    });
    startUp();
}

QCoro::Task<void> EICChatViewController::startUp()
{
    QPointer<EICChatViewController> self(this);
    co_await m_preview->warmUp();
    co_await QCoro::sleepFor(std::chrono::milliseconds(0)); // after the view's project (see the expert panel)
    if (self)
        getProjectInfo(); // the only start-up load: no expert list
}

void EICChatViewController::onClose()
{
    m_bus.cancel();
    m_engine->abortReply();
}

void EICChatViewController::onBusMessage(const QString& name, const QString& data)
{
    if (name == QLatin1String("open_sandbox"))
        m_preview->showSandboxChange(true, PreviewController::kCodeTab);
    else if (name == QLatin1String("onAnyInput"))
        m_attachments->applyProcessingUpdate(data);
    else if (name == QLatin1String("autoFilterChange"))
        projectInfo.auto_filter = data.trimmed().toLongLong();
}

void EICChatViewController::initState(const QString& project)
{
    projectId = project;
    m_engine->projectId = project;
    initModels();
    isConnectPKGChange();
    getReportChatList();
    m_preview->showSandboxChange(false);
}

void EICChatViewController::initModels()
{
    model = answer_source::loadLocal({}).model;
    update({QStringLiteral("modelView")});
}

void EICChatViewController::isConnectPKGChange()
{
    isConnectPKG = false; // nothing is saved: the project's own setting stays
    update({QStringLiteral("expertView")});
}

QCoro::Task<bool> EICChatViewController::getProjectInfo()
{
    if (projectId.isEmpty())
        co_return false;
    QPointer<EICChatViewController> self(this);
    ProjectInfoModal record;
    Json query{{"id", projectId}};
    try {
        record = co_await ProjectAPI::info(std::move(query));
    } catch (const std::exception&) {
    }
    if (!self)
        co_return false;
    projectInfo = record;
    spdlog::debug("知识库面板项目：{}", record.toJson().dump());
    update({QStringLiteral("chatView")});
    co_return true;
}

QCoro::Task<void> EICChatViewController::getReportChatList()
{
    return m_engine->getHistoryList();
}

QCoro::Task<bool> EICChatViewController::resetChat()
{
    QPointer<EICChatViewController> self(this);
    bool deleted = false;
    Json body{{"project_id", projectId}};
    try {
        deleted = co_await FileWriteAPI::resetKgChat(std::move(body));
    } catch (const std::exception&) {
    }
    if (!deleted) {
        Overlay::instance().showToast(QStringLiteral("删除失败"));
        co_return false;
    }
    Overlay::instance().showToast(QStringLiteral("删除成功"));
    if (self)
        getReportChatList();
    co_return true;
}
