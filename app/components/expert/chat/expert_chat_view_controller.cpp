#include "components/expert/chat/expert_chat_view_controller.h"

#include "components/chat_engine/answer_source_model.h"
#include "components/expert/chat/association_overlay.h"
#include "components/expert/chat/expert_chat_config.h"
#include "framework/overlay.h"
#include "services/file_write_api.h"
#include "services/project_api.h"
#include "services/project_material_api.h"
#include "utils/event_bus.h"
#include "utils/json_qt.h"

#include <chrono>
#include <qcorotimer.h>

namespace {

using Json = nlohmann::ordered_json;

constexpr std::chrono::milliseconds kExpertCountDelay{200};

QString expertText(const Json& map, const char* key)
{
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null())
        return {};
    return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
}

QStringList expertQuestions(const Json& map)
{
    QStringList questions;
    const auto it = map.is_object() ? map.find("recommend") : map.end();
    if (it != map.end() && it->is_array())
        for (const Json& question : *it)
            if (question.is_string())
                questions << QString::fromStdString(question.get<std::string>());
    return questions;
}

} // namespace

ExpertChatViewController::ExpertChatViewController(QObject* parent)
    : Controller(parent)
    , m_engine(new ChatEngine(expert_chat::config(this), this))
    , m_preview(new PreviewController(this))
    , m_attachments(new AttachmentPipeline(m_engine, this))
{
    connect(m_attachments, &AttachmentPipeline::changed, this, [this] { update({QStringLiteral("chatView")}); });
    connect(m_engine, &ChatEngine::changed, this,
        [this](const QStringList& ids) { ids.isEmpty() ? update() : update(ids); });
    connect(m_preview, &PreviewController::changed, this, [this] { update({QStringLiteral("chatView")}); });
    connect(m_engine, &ChatEngine::codeOpened, this, [this](const Json& code) {
        m_preview->sandboxData = code;
        m_preview->showSandboxChange(true, PreviewController::kCodeTab);
    });
    connect(m_engine, &ChatEngine::replyEnded, this,
        [this] { m_preview->codeOrPreviewChange(PreviewController::kPreviewTab); });
}

void ExpertChatViewController::onInit()
{
    m_bus = eventBus().on(this, [this](const BusModel& message) {
        if (message.name)
            onBusMessage(*message.name, message.data.value_or(QString()));
    });
    startUp();
}

QCoro::Task<void> ExpertChatViewController::startUp()
{
    QPointer<ExpertChatViewController> self(this);
    co_await m_preview->warmUp();
    // The view hands over its project right after registering: without a web view to wait for,
    // the loads still start after that.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!self)
        co_return;
    [](QPointer<ExpertChatViewController> panel) -> QCoro::Task<void> {
        co_await panel->getProjectInfo();
        if (panel)
            co_await panel->getExperts();
    }(self);
}

void ExpertChatViewController::onClose()
{
    m_bus.cancel();
    m_engine->abortReply();
}

void ExpertChatViewController::onBusMessage(const QString& name, const QString& data)
{
    if (name == QLatin1String("open_sandbox"))
        m_preview->showSandboxChange(true, PreviewController::kCodeTab);
    else if (name == QLatin1String("onAnyInput"))
        m_attachments->applyProcessingUpdate(data);
    else if (name == QLatin1String("autoFilterChange"))
        projectInfo.auto_filter = data.trimmed().toLongLong();
}

void ExpertChatViewController::initState(const QString& project)
{
    projectId = project;
    m_engine->projectId = project;
    initModels();
    getReportChatList();
    m_preview->showSandboxChange(false);
}

void ExpertChatViewController::initModels()
{
    model = answer_source::loadLocal({}).model;
    update({QStringLiteral("modelView")});
}

QCoro::Task<void> ExpertChatViewController::getReportChatList()
{
    return m_engine->getHistoryList();
}

QString ExpertChatViewController::expertLabel() const
{
    if (expertId.isEmpty())
        return QStringLiteral("未选择专家");
    for (const Json& entry : expertList)
        if (expertText(entry, "value") == expertId)
            return expertText(entry, "label");
    return QStringLiteral("未选择专家");
}

QCoro::Task<bool> ExpertChatViewController::getProjectInfo()
{
    if (projectId.isEmpty())
        co_return false;
    QPointer<ExpertChatViewController> self(this);
    ProjectInfoModal record;
    Json query{{"id", projectId}};
    try {
        record = co_await ProjectAPI::info(std::move(query));
    } catch (const std::exception&) { // an empty record
    }
    if (!self)
        co_return false;
    projectInfo = record;
    isConnectPKG = record.association_knowledge == 1;
    expertId = record.expert_id;
    expertDesc = expertText(record.expert, "desc");
    recommendList = expertQuestions(record.expert);
    expertName = expertText(record.expert, "name");
    update({QStringLiteral("chatView")});
    co_return true;
}

QCoro::Task<void> ExpertChatViewController::getExperts()
{
    QPointer<ExpertChatViewController> self(this);
    Json answer;
    Json query{{"name", ""}, {"page", 1}, {"page_size", 999999999}};
    try {
        answer = co_await ProjectMaterialAPI::getExpertsInfo(std::move(query));
    } catch (const std::exception&) { // the list stays
        co_return;
    }
    if (!self || answer.value("code", Json()) != 0)
        co_return;
    const Json data = answer.value("data", Json::object());
    const Json list = data.is_object() ? data.value("list", Json::array()) : Json::array();
    Json experts = Json::array();
    for (Json entry : list.is_array() ? list : Json::array()) {
        if (!entry.is_object())
            continue;
        entry["value"] = expertText(entry, "id").toStdString();
        entry["label"] = expertText(entry, "name").toStdString();
        experts.push_back(std::move(entry));
    }
    expertList = std::move(experts);
    update({QStringLiteral("chatView")});
}

Json ExpertChatViewController::greetingFrom(const Json& first) const
{
    return expert_chat::greeting(first, expertDesc);
}

void ExpertChatViewController::expertChange(const QString& id)
{
    expertId = id;
    Json chosen = Json::object();
    for (const Json& entry : expertList)
        if (expertText(entry, "value") == id) {
            chosen = entry;
            break;
        }
    expertDesc = expertText(chosen, "desc");
    recommendList = expertQuestions(chosen);
    expertName = expertText(chosen, "name");
    const MessageStore& messages = m_engine->messages();
    for (int i = 0; i < messages.size(); ++i) {
        const Json& message = messages.at(i);
        const auto flag = message.find("noRemake");
        if (flag != message.end() && flag->is_boolean() && flag->get<bool>()) {
            m_engine->setContentText(i, expertDesc);
            break;
        }
    }
    if (messages.size() == 1 && !expertDesc.isEmpty())
        m_engine->appendMessage(greetingFrom(messages.at(0)));
    update({QStringLiteral("chatView")});
    update({QStringLiteral("chatContent")});
}

void ExpertChatViewController::expertMsg(const QString& question)
{
    m_engine->input = question;
    m_engine->sendMsg(SendMode::Normal);
}

void ExpertChatViewController::isConnectPKGChange(bool on)
{
    isConnectPKG = on;
    updateProjectAssociationKnowledge(on ? 1 : 0);
    update({QStringLiteral("expertView")});
}

QCoro::Task<bool> ExpertChatViewController::updateProjectAssociationKnowledge(int flag)
{
    QPointer<ExpertChatViewController> self(this);
    Overlay::instance().showLoading(QStringLiteral("修改中..."), Overlay::Mask::Dark);
    bool saved = false;
    Json query{{"project_id", projectId}, {"association_knowledge", flag}};
    try {
        saved = co_await ProjectAPI::updatePrompt(std::move(query));
    } catch (const std::exception&) { // shown by the client
    }
    if (Overlay::instance().kind() == Overlay::Kind::Loading)
        Overlay::instance().dismiss();
    if (saved) {
        Overlay::instance().showToast(QStringLiteral("修改成功"));
        if (self)
            getProjectInfo();
    }
    co_return saved;
}

QCoro::Task<bool> ExpertChatViewController::openAutoFilter()
{
    if (!isConnectPKG)
        co_return true;
    QPointer<ExpertChatViewController> self(this);
    m_engine->setAutoFiltering(true);
    Overlay::instance().showLoading(QStringLiteral("检测中..."));
    co_await QCoro::sleepFor(kExpertCountDelay);
    Json answer = Json::object();
    if (self) {
        Json query{{"project_id", projectId}};
        try {
            answer = co_await ProjectAPI::getPkgSCount(std::move(query));
        } catch (const std::exception&) { // shown by the client
        }
    }
    if (Overlay::instance().kind() == Overlay::Kind::Loading)
        Overlay::instance().dismiss();
    if (!self)
        co_return false;
    m_engine->setAutoFiltering(false);
    if (answer.value("code", Json()) != 0)
        co_return false;
    const Json count = answer.value("data", Json());
    if (count.is_number() && count.get<double>() > 0)
        co_return true;
    m_engine->setAutoFiltering(true);
    const bool go = co_await association_overlay::showOverlayDialog();
    if (self)
        m_engine->setAutoFiltering(false);
    co_return go&& self;
}

QCoro::Task<bool> ExpertChatViewController::resetChat()
{
    if (expertId.isEmpty()) {
        Overlay::instance().showError(QStringLiteral("请选择专家"));
        co_return false;
    }
    QPointer<ExpertChatViewController> self(this);
    bool deleted = false;
    Json query{{"expert_id", expertId}, {"project_id", projectId}};
    try {
        deleted = co_await FileWriteAPI::resetExpertChat(std::move(query));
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
