#include "components/amendment/chat/amendment_chat_view_controller.h"

#include "components/amendment/chat/report_outline_reload.h"
#include "components/expert/chat/expert_chat_config.h"
#include "framework/overlay.h"
#include "framework/registry.h"
#include "services/project_api.h"
#include "services/project_material_api.h"
#include "utils/event_bus.h"
#include "utils/json_qt.h"

#include <chrono>
#include <qcorotimer.h>
#include <spdlog/spdlog.h>

namespace {

using Json = nlohmann::ordered_json;

constexpr auto kAmendmentStreamPath = "/im-p/api/v1/project/report/stream_modify";

QString amendmentText(const Json& map, const char* key)
{
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null())
        return {};
    return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
}

ChatEngineConfig amendmentConfig(AmendmentChatViewController* controller)
{
    QPointer<AmendmentChatViewController> panel(controller);
    ChatEngineConfig c;
    c.storage = MessageStore::Storage::Plain;
    c.transport = ChatEngineConfig::Transport::AlwaysStream;
    c.streamPath = QString::fromLatin1(kAmendmentStreamPath);
    c.body = [](const ChatEngine&, const ChatRequest&) { return Json::object(); }; // the panel builds its own
    c.errorEventSetsType = false;
    c.bodyErrorSwitchesTab = false;
    c.rebuildId = [](int) { return QStringLiteral("BodyBox"); };
    c.loadHistory = [panel](const ChatEngine& engine) -> QCoro::Task<std::vector<Json>> {
        if (!panel || panel->expertId.isEmpty())
            return []() -> QCoro::Task<std::vector<Json>> { co_return {}; }();
        return expert_chat::expertLog(engine.projectId, [panel] { return panel ? panel->expertDesc : QString(); });
    };
    return c;
}

} // namespace

AmendmentChatViewController::AmendmentChatViewController(QObject* parent)
    : Controller(parent)
    , m_engine(new ChatEngine(amendmentConfig(this), this))
    , m_preview(new PreviewController(this))
    , m_attachments(new AttachmentPipeline(m_engine, this))
{
    connect(m_engine, &ChatEngine::changed, this,
        [this](const QStringList& ids) { update(ids.isEmpty() ? QStringList{QStringLiteral("chatView")} : ids); });
    connect(m_preview, &PreviewController::changed, this, [this] { update({QStringLiteral("chatView")}); });
    connect(m_engine, &ChatEngine::codeOpened, this, [this](const Json& code) {
        m_preview->sandboxData = code;
        m_preview->showSandboxChange(true, PreviewController::kCodeTab);
    });
    connect(m_engine, &ChatEngine::replyEnded, this,
        [this] { m_preview->codeOrPreviewChange(PreviewController::kPreviewTab); });
    connect(m_engine, &ChatEngine::answerPiece, this, &AmendmentChatViewController::onProgress);
    connect(m_engine, &ChatEngine::errorEvent, this, &AmendmentChatViewController::onError);
    connect(m_engine, &ChatEngine::replyFailed, this, &AmendmentChatViewController::onError);
    for (int i = 0; i < kBoxCount; ++i)
        textInputs << QString();
}

Json AmendmentChatViewController::initialProgress()
{
    return Json{{"title", "思考中..."}, {"step", 0}, {"task_list", Json::array()}};
}

int AmendmentChatViewController::step() const
{
    const auto it = progress.find("step");
    return it != progress.end() && it->is_number() ? int(it->get<double>()) : 0;
}

void AmendmentChatViewController::onInit()
{
    m_bus = eventBus().on(this, [this](const BusModel& message) {
        if (message.name)
            onBusMessage(*message.name, message.data.value_or(QString()));
    });
    startUp();
}

QCoro::Task<void> AmendmentChatViewController::startUp()
{
    QPointer<AmendmentChatViewController> self(this);
    co_await m_preview->warmUp();
    // The view hands over its project right after registering: without a web view to wait for,
    // the loads still start after that.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!self)
        co_return;
    [](QPointer<AmendmentChatViewController> panel) -> QCoro::Task<void> {
        co_await panel->getProjectInfo();
        if (panel)
            co_await panel->getExperts();
    }(self);
}

void AmendmentChatViewController::onClose()
{
    m_bus.cancel();
    m_engine->abortReply(); // closing the panel stops the amendment: no later reload
}

void AmendmentChatViewController::onBusMessage(const QString& name, const QString& data)
{
    if (name == QLatin1String("open_sandbox")) {
        m_preview->showSandboxChange(true, PreviewController::kCodeTab);
    } else if (name == QLatin1String("onAnyInput")) {
        m_attachments->applyProcessingUpdate(data);
    } else if (name == QLatin1String("autoFilterChange")) {
        projectInfo.auto_filter = data.trimmed().toLongLong();
    } else if (name == QLatin1String("thread_auto_write_report")) {
        const auto message = tryParseOutsideJson(data.toStdString());
        if (!message || !message->is_object())
            return;
        const Json inner = message->value("data", Json::object());
        if (amendmentText(inner, "project_id") == projectId && amendmentText(inner, "report_id") == reportId
            && amendmentText(*message, "event") == QLatin1String("chapter_end"))
            m_engine->endBusy();
    }
}

void AmendmentChatViewController::initState(const QString& project, const QString& report)
{
    projectId = project;
    reportId = report;
    m_engine->projectId = project;
    initModels();
    getReportChatList();
    m_preview->showSandboxChange(false);
    initData();
}

bool AmendmentChatViewController::oneTextsHaveValue() const
{
    return std::any_of(
        textInputs.begin(), textInputs.end(), [](const QString& text) { return !text.trimmed().isEmpty(); });
}

void AmendmentChatViewController::textChange(int box, const QString& text)
{
    if (box >= 0 && box < textInputs.size())
        textInputs[box] = text;
    update({QStringLiteral("FooterBox")});
}

void AmendmentChatViewController::initData()
{
    for (QString& text : textInputs)
        text.clear();
    mode = QStringLiteral("form");
    update({QStringLiteral("chatView")});
}

void AmendmentChatViewController::initModels()
{
    update({QStringLiteral("modelView")});
}

QCoro::Task<void> AmendmentChatViewController::getReportChatList()
{
    return m_engine->getHistoryList();
}

QCoro::Task<bool> AmendmentChatViewController::getProjectInfo()
{
    if (projectId.isEmpty())
        co_return false;
    QPointer<AmendmentChatViewController> self(this);
    ProjectInfoModal record;
    Json query{{"id", projectId}};
    try {
        record = co_await ProjectAPI::info(std::move(query));
    } catch (const std::exception&) {
    }
    if (!self)
        co_return false;
    projectInfo = record;
    expertId = record.expert_id;
    expertDesc = amendmentText(record.expert, "desc");
    spdlog::debug("修改面板项目：{}", record.toJson().dump());
    update({QStringLiteral("chatView")});
    co_return true;
}

QCoro::Task<void> AmendmentChatViewController::getExperts()
{
    QPointer<AmendmentChatViewController> self(this);
    Json answer;
    Json query{{"name", ""}, {"page", 1}, {"page_size", 999999999}};
    try {
        answer = co_await ProjectMaterialAPI::getExpertsInfo(std::move(query));
    } catch (const std::exception&) {
        co_return;
    }
    if (self && answer.value("code", Json()) == 0)
        update({QStringLiteral("chatView")}); // the list is not kept
}

void AmendmentChatViewController::sendMsg()
{
    isFailed = false;
    m_engine->scroll().setUserScrolled(false);
    if (!oneTextsHaveValue())
        return;
    Json inputs = Json::array();
    QStringList sent;
    for (QString& text : textInputs) {
        if (text.trimmed().isEmpty())
            continue;
        inputs.push_back(text.toStdString());
        sent << text;
        text.clear();
    }
    progress = initialProgress();
    mode = QStringLiteral("step");
    m_answerHasText = true;
    update({QStringLiteral("BodyBox")});
    const Json body{{"project_id", projectId}, {"report_id", reportId}, {"inputs", inputs}};
    m_engine->streamBody(sent.join(u'\n'), body);
    update({QStringLiteral("chatView")});
}

// A progress message: taken while the answer's text exists; its title becomes the answer's text.
void AmendmentChatViewController::onProgress(const Json& data)
{
    if (!m_answerHasText) {
        m_answerHasText = data.contains("content");
        return;
    }
    Json record = data;
    if (data.contains("title"))
        record["content"] = data["title"];
    else
        record.erase("content");
    m_answerHasText = record.contains("content");
    progress = std::move(record);
    if (progress.value("step", Json()) == kFinishedStep)
        finish();
}

void AmendmentChatViewController::onError(const QString& text)
{
    progress["title"] = text.toStdString();
    Overlay::instance().showToast(text);
    isFailed = true;
    update({QStringLiteral("BodyBox")});
}

void AmendmentChatViewController::finish()
{
    Overlay::instance().showSuccess(QStringLiteral("修改成功"));
    auto* report = Registry::instance().find<ReportOutlineReload>();
    if (!report)
        return;
    report->clearSelection();
    report->getReportTree();
}
