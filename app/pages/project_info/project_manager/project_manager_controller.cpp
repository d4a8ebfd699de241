/*
 * Runs one workspace session on a chat engine, a preview controller and an attachment pipeline,
 * whose change signals all end in update(). The route's arguments feed start(), which stores the
 * ids first and then loads, since the requests name them. Later choices of model or expert alter
 * the engine's answer source and pass through clearOther, which saves and redraws. The coroutines
 * hold a QPointer to the controller and test it after a wait before touching a member, because the
 * route may close meanwhile.
 */
#include "pages/project_info/project_manager/project_manager_controller.h"

#include "components/chat_engine/answer_source_model.h"
#include "components/chat_engine/knowledge_actions.h"
#include "framework/overlay.h"
#include "framework/router.h"
#include "pages/project_info/project_manager/workspace_chat_config.h"
#include "services/project_api.h"
#include "services/project_material_api.h"
#include "utils/event_bus.h"
#include "utils/json_fields.h"
#include "utils/json_qt.h"

#include <chrono>
#include <qcorotimer.h>

namespace {

constexpr std::chrono::milliseconds kWorkspaceSettleMs{100};

QString workspaceArgument(const RouteArguments& arguments, const char* key)
{
    return arguments.value(QString::fromLatin1(key)).toString();
}

} // namespace

ProjectManagerController::ProjectManagerController(QObject* parent)
    : Controller(parent)
    , m_engine(new ChatEngine(workspaceChatConfig(), this))
    , m_preview(new PreviewController(this))
    , m_attachments(new AttachmentPipeline(m_engine, this))
{
    connect(m_attachments, &AttachmentPipeline::changed, this, [this] { update(); });
    // An empty id list from the engine asks for a full refresh; otherwise only the named parts are
    // refreshed.
    connect(m_engine, &ChatEngine::changed, this,
        [this](const QStringList& ids) { ids.isEmpty() ? update() : update(ids); });
    connect(m_preview, &PreviewController::changed, this, [this] { update(); });
    m_preview->followReplies(m_engine);
}

void ProjectManagerController::onInit()
{
    // The task is not waited for: it runs up to its first suspension here and goes on from the
    // event loop.
    start(Router::instance().arguments());
}

void ProjectManagerController::onClose()
{
    m_bus.cancel();
    m_engine->abortReply();
}

// The arguments are taken by value so that the coroutine keeps its own copy across the waits.
QCoro::Task<void> ProjectManagerController::start(RouteArguments arguments)
{
    QPointer<ProjectManagerController> self(this);
    // The expert list needs no project, so it can be requested before the arguments are read.
    getExperts();
    m_bus = eventBus().on(this, [this](const BusModel& message) {
        if (message.name)
            onBusMessage(*message.name, message.data.value_or(QString()));
    });
    co_await m_preview->warmUp(); // without a web view start-up goes on
    if (!self)
        co_return;
    // Until this point the project and session ids are empty, so every load that names them has to
    // come after it.
    readArguments(arguments);
    co_await getProjectInfo();
    if (!self)
        co_return;
    // These two run alongside the steps below, which must therefore not count on the full session
    // record or the models being there.
    getSessionInfo();
    getModels();
    co_await getProjectMaterialUsed();
    if (!self)
        co_return;
    co_await m_engine->getHistoryList();
    if (!self)
        co_return;
    m_loaded = true;
    update();
    const QString expertId = m_engine->source.expertId;
    // The two constants name no single expert, so they need no switch. The switch is waited for so
    // that the expert's greeting is in the conversation before the first question goes out.
    if (!expertId.isEmpty() && expertId != answer_source::kNoExpert && expertId != answer_source::kSeveralExperts) {
        co_await switchExpertPost(expertId);
        if (!self)
            co_return;
    }
    if (!m_engine->input.trimmed().isEmpty()) {
        const QVariant analysis = arguments.value(QStringLiteral("analysis"));
        SendArgs args;
        // A missing or null value leaves the analysis unset, and only then may a kept question be
        // resent instead of sending the input anew.
        if (analysis.isValid() && !analysis.isNull())
            args.analysis = analysis.toString();
        // The session list kept the question for this chat: it is back as unsent, and goes out
        // from there.
        const int kept = m_engine->indexOfUnsent(arguments.value(QStringLiteral("unsent_id")).toString());
        if (!args.analysis && kept >= 0 && m_engine->sendFailed(kept)) {
            // The question already stands in the conversation, so the input is emptied before that
            // entry is sent again.
            m_engine->input.clear();
            m_engine->resendQuestion(kept);
        } else
            m_engine->sendMsg(SendMode::Normal, args);
    }
    update();
    co_await QCoro::sleepFor(kWorkspaceSettleMs);
    if (!self)
        co_return;
    // The page subtracts this offset from the pane's left edge, so 0 puts the pane flush with the
    // right side.
    m_preview->sandboxRight = 0;
    m_started = true;
    update();
    emit started();
}

void ProjectManagerController::readArguments(const RouteArguments& arguments)
{
    projectId = workspaceArgument(arguments, "project_id");
    type = workspaceArgument(arguments, "type");
    // Drops the earlier record; only the id is known until getSessionInfo brings the rest.
    session = SessionItemModel{};
    session.id = workspaceArgument(arguments, "session_id");
    AnswerSource& source = m_engine->source;
    source.model = workspaceArgument(arguments, "model");
    source.model2 = workspaceArgument(arguments, "model2");
    source.expertId = workspaceArgument(arguments, "expert_id");
    source.expertName = workspaceArgument(arguments, "expert_name");
    source.openExpert = arguments.value(QStringLiteral("openExpert")).toBool();
    source.isOnline = arguments.value(QStringLiteral("isOnline")).toBool();
    pin = arguments.value(QStringLiteral("pin")).toBool();
    m_engine->input = workspaceArgument(arguments, "sendMsg");
    const QString ex = arguments.value(QStringLiteral("ex"), QStringLiteral("[]")).toString();
    // Text that does not parse, or parses to something other than a list, becomes an empty list,
    // so the engine gets an array either way.
    const auto files = tryParseOutsideJson(ex.toStdString());
    m_engine->inputFiles = files && files->is_array() ? *files : Json::array();
    m_engine->projectId = projectId;
    // The engine and the preview keep their own copies of the id, so a change of session has to
    // set all three.
    m_engine->sessionId = session.id;
    m_preview->sessionId = session.id;
}

void ProjectManagerController::onBusMessage(const QString& name, const QString& data)
{
    if (name == QLatin1String("open_sandbox")) {
        // The bus delivers later: a card built in the reply's last piece must not take the pane
        // back from the preview tab that the reply's end chose.
        if (m_engine->isAnswering())
            m_preview->showSandboxChange(true, PreviewController::kCodeTab);
    } else if (name == QLatin1String("onAnyInput")) {
        m_attachments->applyProcessingUpdate(data);
    } else if (name == QLatin1String("autoFilterChange")) {
        // Text that is not a number changes nothing. A valid one goes into both the project record
        // and the engine's copy, which would otherwise disagree.
        bool ok = false;
        const qint64 value = data.toLongLong(&ok);
        if (ok) {
            projectInfo.auto_filter = value;
            m_engine->autoFilter = value;
        }
    }
}

void ProjectManagerController::modelChange(const QString& value)
{
    m_engine->source.model = value;
    clearOther(QStringLiteral("model"));
}

void ProjectManagerController::model2Change(const QString& value)
{
    m_engine->source.model2 = value;
    clearOther(QStringLiteral("model2"));
}

void ProjectManagerController::expertChange(const QString& value)
{
    // A reply in progress blocks the change before anything is stored, so the source stays as it
    // was.
    if (m_engine->isAnswering()) {
        Overlay::instance().showToast(QStringLiteral("思考中，请等待..."));
        return;
    }
    m_engine->source.expertId = value;
    // Not waited for, but the task runs up to its request at once, so the last message is read
    // before the lines below go on.
    if (!value.isEmpty())
        switchExpertPost(value);
    answer_source::chooseExpert(m_engine->source, expertList, value);
    update({QStringLiteral("expertView")});
    clearOther(QStringLiteral("expert"));
}

void ProjectManagerController::openExpertChange(bool on)
{
    m_engine->source.openExpert = on;
    update({QStringLiteral("expertSwitchView")});
    clearOther(QStringLiteral("openExpert"));
}

// The common end of every answer-source change, with key naming the choice just made. Clearing
// comes before saving so that the stored source is the one left after the clearing.
void ProjectManagerController::clearOther(const QString& key)
{
    answer_source::clearOther(m_engine->source, key);
    saveLocal();
    update({QStringLiteral("expertSwitchView")});
    update();
}

void ProjectManagerController::saveLocal()
{
    answer_source::saveLocal(session.id, m_engine->source);
}

QCoro::Task<bool> ProjectManagerController::switchExpertPost(QString expertId)
{
    m_engine->scroll().setUserScrolled(false);
    const MessageStore& messages = m_engine->messages();
    // With no messages yet a default-built one takes the place of the last, and its id and path go
    // into the request.
    const ChatItemModel last = messages.empty() ? ChatItemModel{} : messages.item(messages.size() - 1);
    QPointer<ProjectManagerController> self(this);
    Json answer;
    Json body{{"expert_id", expertId}, {"project_id", projectId}, {"pid", last.id}, {"path", last.path},
        {"project_p_id", session.id}};
    try {
        answer = co_await ProjectMaterialAPI::switchExpertPost(std::move(body));
    } catch (const std::exception&) {
        co_return false;
    }
    if (!self || answer.value("code", Json()) != 0)
        co_return false;
    try {
        // The round trip through the record checks the types and fills in missing keys; a
        // malformed greeting throws here and nothing is appended.
        m_engine->appendMessage(ChatItemModel::fromJson(answer.value("data", Json::object())).toJson());
    } catch (const std::exception&) {
        co_return false;
    }
    update();
    m_engine->scroll().scrollToBottom();
    co_return true;
}

// The result says whether the controller is still alive, not whether the request worked: after a
// failure a default record is stored and true is returned.
QCoro::Task<bool> ProjectManagerController::getProjectInfo()
{
    QPointer<ProjectManagerController> self(this);
    ProjectInfoModal info;
    Json query{{"id", projectId}};
    try {
        info = co_await ProjectAPI::info(std::move(query));
    } catch (const std::exception&) {
    }
    if (!self)
        co_return false;
    projectInfo = info;
    m_engine->autoFilter = info.auto_filter;
    update();
    co_return true;
}

QCoro::Task<void> ProjectManagerController::getSessionInfo()
{
    QPointer<ProjectManagerController> self(this);
    SessionItemModel record;
    Json query{{"project_p_id", session.id}};
    try {
        record = co_await ProjectAPI::sessioInfo(std::move(query));
    } catch (const std::exception&) {
    }
    if (!self)
        co_return;
    if (record.id.isEmpty()) // refused: the open session stays the one every request names
        record.id = session.id;
    session = record;
    update();
}

QCoro::Task<void> ProjectManagerController::getModels()
{
    QPointer<ProjectManagerController> self(this);
    const ModelChoices choices = co_await loadModelChoices(projectId);
    if (!self)
        co_return;
    takeModelChoices(choices);
    // The default goes in only while no source is chosen, so a choice handed over by the route
    // wins. It needs takeModelChoices first, since defaultModel2 reads what that stored.
    if (!defaultModel2().isEmpty() && answer_source::isUnchosen(m_engine->source))
        model2Change(defaultModel2());
    update();
}

QCoro::Task<void> ProjectManagerController::getExperts()
{
    QPointer<ProjectManagerController> self(this);
    std::optional<Json> experts = co_await loadExpertList();
    // Without an answer the list held so far stays.
    if (!self || !experts)
        co_return;
    expertList = std::move(*experts);
    update({QStringLiteral("expertView")});
}

// As with getProjectInfo, a failed request stores default figures and still returns true.
QCoro::Task<bool> ProjectManagerController::getProjectMaterialUsed()
{
    QPointer<ProjectManagerController> self(this);
    PMaterialModal usage;
    Json query{{"project_id", projectId}};
    try {
        usage = co_await ProjectMaterialAPI::getProjectMaterialUsed(std::move(query));
    } catch (const std::exception&) {
    }
    if (!self)
        co_return false;
    m_engine->materialUsage = usage;
    update();
    co_return true;
}

QCoro::Task<bool> ProjectManagerController::updateSessionName(QString name, QString mode)
{
    QPointer<ProjectManagerController> self(this);
    const bool renamed = co_await knowledge_actions::updateSessionName(session.id, name, mode);
    if (!self)
        co_return renamed;
    // The reload is not waited for, so the update below may still show the old name;
    // getSessionInfo updates again once the record arrives.
    if (renamed)
        getSessionInfo();
    update();
    co_return renamed;
}
