/*
 * Steers a report chapter's chat: it passes the page's ids and the user's choices to the chat
 * engine, and feeds the engine with answers that arrive either as request results or as pushed
 * frames. `bind` has to come before the model, history and reset calls, because they work from the
 * ids it stores. Model and expert choices live in the engine's `source`, and changing one also
 * saves the set under the report's id, from where `initModels` restores the models. Coroutines
 * that touch the controller after a wait hold a `QPointer` to it, since the page may close
 * meanwhile. Views are told to redraw through `update` with the names of the parts concerned.
 */
#include "components/file_write/chat/chat_view_controller.h"

#include "components/chat_engine/answer_source_model.h"
#include "components/chat_engine/auto_filter_check.h"
#include "components/file_write/chat/report_chat_config.h"
#include "framework/overlay.h"
#include "services/file_write_api.h"
#include "services/project_api.h"
#include "services/project_material_api.h"
#include "utils/event_bus.h"
#include "utils/json_qt.h"

#include <QWidget>
#include <chrono>
#include <qcorotimer.h>

namespace filewrite {

namespace {

const QString kReportChatView = QStringLiteral("chatView");

// Ids may come as strings or numbers, so both are brought to one text before comparing: "12" and
// 12 both give 12. Null gives an empty string, which makes a missing id equal to an unset one.
QString reportChatIdText(const Json& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return value.is_null() ? QString() : QString::fromStdString(value.dump());
}

// Chained lookups need no checks in between: a non-object or an absent key yields a null value.
// The result refers into `object`, so the caller must keep that object alive while using it;
// passing a temporary would leave a dangling reference.
const Json& reportChatField(const Json& object, const char* key)
{
    // Static, so that the reference returned for a missing field stays valid after the call.
    static const Json none;
    if (!object.is_object())
        return none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

void fireReportChatEvent(const char* name, const QString& data)
{
    eventBus().fire(BusModel{QString::fromLatin1(name), data});
}

} // namespace

ChatViewController::ChatViewController(QObject* parent)
    : PanelChatController(parent)
{
    // A reply's end leaves the preview's tab as it is: only code pieces drive the pane.
    createEngine(report_chat::config(this), {.replyDrivesPreview = false, .loadsExperts = true});
    preview().listsCreations = false;
    connect(&engine(), &ChatEngine::codeOpened, this, [this](const Json& code) {
        // The code is stored before the pane opens, so the code tab has its data when it shows.
        preview().sandboxData = code;
        preview().showSandboxChange(true, PreviewController::kCodeTab);
    });
}

void ChatViewController::onInit()
{
    PanelChatController::onInit();
    loadModelsAfterBinding();
}

QCoro::Task<void> ChatViewController::loadModelsAfterBinding()
{
    // The zero wait hands control back to the event loop, and the controller may be destroyed
    // before it resumes.
    QPointer<ChatViewController> self(this);
    // The view binds its project right after registering.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (self)
        co_await getModels();
}

void ChatViewController::takeProjectInfo(const ProjectInfoModal& record)
{
    engine().autoFilter = record.auto_filter;
}

void ChatViewController::takeExperts(const Json& list)
{
    expertList = answer_source::expertList(list);
    update({QStringLiteral("expertView")});
}

void ChatViewController::onBusMessage(const QString& name, const BusModel& message)
{
    // Writing frames are handled here completely and do not reach the base class.
    if (name == QLatin1String("thread_auto_write_report")) {
        if (const auto frame = message.json())
            applyAutoWrite(*frame);
        return;
    }
    // The base class goes first, so the flag copied to the engine below includes whatever change
    // it makes to `projectInfo`.
    PanelChatController::onBusMessage(name, message);
    if (name == QLatin1String("autoFilterChange"))
        engine().autoFilter = projectInfo.auto_filter;
}

// One event of the automatic writing: the chapter's question and its answer arrive as pushes.
void ChatViewController::applyAutoWrite(const Json& frame)
{
    const Json& data = reportChatField(frame, "data");
    if (reportChatIdText(reportChatField(data, "project_id")) != projectId
        || reportChatIdText(reportChatField(data, "report_id")) != reportId)
        return;
    const Json& event = reportChatField(frame, "event");
    // Tested before the chapter check, so a chapter's end clears the busy state even when another
    // chapter of this report is selected.
    if (event == "chapter_end")
        engine().endBusy();
    // The empty test matters: a frame without a task id reads as empty text and would otherwise
    // match a chat with no chapter selected.
    if (reportTask.id.isEmpty() || reportChatIdText(reportChatField(data, "report_task_id")) != reportTask.id)
        return;
    const Json& piece = reportChatField(data, "data");
    if (reportChatField(data, "role") == "user") {
        if (event == "think")
            return; // the question's thinking is not shown
        // The question's content must be an object, so a plain text piece such as "abc" is wrapped
        // as {"content": "abc"}.
        engine().pushExchange(
            Json{{"role", "user"}, {"id", reportChatIdText(reportChatField(data, "id")).toStdString()}, {"edit", false},
                {"content", piece.is_object() ? piece : Json{{"content", reportChatIdText(piece).toStdString()}}},
                {"level_ids", ""}, {"ex", ""}, {"path", reportChatIdText(reportChatField(data, "path")).toStdString()},
                {"pid", reportChatIdText(reportChatField(data, "pid")).toStdString()}});
        return;
    }
    engine().scroll().setUserScrolled(false);
    if (event == "think") {
        engine().applyPushedEvent(
            Json{{"event", "think"}, {"data", {{"think", reportChatIdText(piece).toStdString()}}}});
        return;
    }
    // Unlike the question's, an answer piece that is not an object is replaced by an empty object,
    // not wrapped.
    engine().applyPushedEvent(Json{{"event", "message"}, {"role", "assistant"}, {"id", reportChatField(data, "id")},
        {"path", reportChatField(data, "path")}, {"data", piece.is_object() ? piece : Json::object()}});
}

bool ChatViewController::bind(
    const ReportTaskModel& task, const QString& project, const QString& report, double left, double center)
{
    // Compared before the new task overwrites the old one. The result reports a change of chapter
    // only; new widths or a new project under the same task id return false.
    const bool changed = task.id != reportTask.id;
    reportTask = task;
    projectId = project;
    reportId = report;
    leftWidth = left;
    centerWidth = center;
    engine().sessionId = task.id;
    engine().projectId = project;
    return changed;
}

void ChatViewController::initModels()
{
    const AnswerSource stored = answer_source::loadLocal(reportId);
    // An empty stored value leaves the engine's current model in place.
    if (!stored.model.isEmpty())
        engine().source.model = stored.model;
    if (!stored.model2.isEmpty())
        engine().source.model2 = stored.model2;
    update({QStringLiteral("modelView")});
}

QCoro::Task<void> ChatViewController::getModels()
{
    QPointer<ChatViewController> self(this);
    const ModelChoices choices = co_await loadModelChoices(projectId);
    if (!self)
        co_return;
    takeModelChoices(choices);
    // The default is applied only while nothing has been chosen, so it does not override what
    // `initModels` restored. Going through `model2Change` also saves it.
    if (!defaultModel2().isEmpty() && answer_source::isUnchosen(engine().source))
        model2Change(defaultModel2());
    update({QStringLiteral("modelView")});
}

QCoro::Task<bool> ChatViewController::getProjectMaterialUsed()
{
    QPointer<ChatViewController> self(this);
    PMaterialModal usage;
    Json query{{"project_id", projectId}};
    try {
        // A failed request leaves `usage` at its default, which is then shown as the figures.
        // False is returned only when the controller is gone.
        usage = co_await ProjectMaterialAPI::getProjectMaterialUsed(std::move(query));
    } catch (const std::exception&) {
    }
    if (!self)
        co_return false;
    engine().materialUsage = usage;
    update({kReportChatView});
    co_return true;
}

QCoro::Task<void> ChatViewController::getReportChatList()
{
    if (reportTask.id.isEmpty())
        co_return;
    co_await engine().getHistoryList();
}

QCoro::Task<bool> ChatViewController::resetChat()
{
    if (reportTask.id.isEmpty()) {
        Overlay::instance().showError(QStringLiteral("请选择章节"));
        co_return false;
    }
    Json body{{"report_task_id", reportTask.id}};
    const bool deleted = co_await deleteConversation(&FileWriteAPI::resetChat, std::move(body));
    co_return deleted;
}

QCoro::Task<void> ChatViewController::sendMsg(SendMode mode, SendArgs args)
{
    co_await engine().sendMsg(mode, std::move(args));
}

QCoro::Task<void> ChatViewController::autoWrite()
{
    QPointer<ChatViewController> self(this);
    engine().input = QStringLiteral("自动撰写");
    update({kReportChatView});
    // Any value but 1 is passed as the current one, which `autoFilterChange` turns into 1. The
    // message is sent whether or not that save succeeds.
    if (projectInfo.auto_filter != 1)
        co_await autoFilterChange(projectInfo.auto_filter);
    if (!self)
        co_return;
    engine().input = QStringLiteral("自动撰写"); // the switch's notices leave it as it was
    co_await engine().sendMsg(SendMode::Normal, SendArgs{.analysis = std::nullopt, .index = -1, .guide = 1});
}

// Takes the present value, not the wanted one: 1 becomes 0, and anything else becomes 1. Local
// state changes and events fire only after the server has accepted the value.
QCoro::Task<bool> ChatViewController::autoFilterChange(qint64 current)
{
    QPointer<ChatViewController> self(this);
    const qint64 value = current == 1 ? 0 : 1;
    Overlay::instance().showLoading(QStringLiteral("修改中..."), Overlay::Mask::Dark);
    bool saved = false;
    Json body{{"project_id", projectId}, {"auto_filter", value}};
    try {
        saved = co_await ProjectAPI::updatePrompt(std::move(body));
    } catch (const std::exception&) { // shown by the client
    }
    // Dismissed only while it is still the loading overlay, so an error message shown in its place
    // stays visible.
    if (Overlay::instance().kind() == Overlay::Kind::Loading)
        Overlay::instance().dismiss();
    if (!saved || !self)
        co_return saved;
    Overlay::instance().showToast(QStringLiteral("修改成功"));
    projectInfo.auto_filter = value;
    engine().autoFilter = value;
    fireReportChatEvent("cancelAllKgSelect", QStringLiteral("0"));
    fireReportChatEvent("autoFilterChange", QString::number(value));
    co_return true;
}

QCoro::Task<bool> ChatViewController::showOverlayDialog()
{
    const double width = rightWidth;
    return showAutoFilterConfirm(
        overlayHost ? overlayHost->window() : nullptr, [width](const QWidget* window, QSize card) {
            // Centres the card over the window's rightmost `rightWidth` pixels. With a width of
            // 600, a 400 wide card and a 1400 wide window, the margin is 100 and the left edge is
            // at 900. A card wider than the pane gets margin 0 and sits against the window's right
            // edge.
            const int right = std::max(0, int(width) - card.width()) / 2;
            return QPoint(window->width() - right - card.width(), (window->height() - card.height()) / 2);
        });
}

void ChatViewController::expertChange(const QString& value)
{
    if (reportTask.id.isEmpty()) {
        Overlay::instance().showError(QStringLiteral("请选择章节"));
        return;
    }
    if (engine().isAnswering()) {
        Overlay::instance().showToast(QStringLiteral("思考中，请等待..."));
        return;
    }
    engine().source.expertId = value;
    // Not awaited: the request runs on while the choice is recorded below. An empty value clears
    // the expert and asks for no answer.
    if (!value.isEmpty())
        switchExpertPost(value);
    answer_source::chooseExpert(engine().source, expertList, value);
    update({QStringLiteral("expertView")});
    clearOther(QStringLiteral("expert"));
}

void ChatViewController::openExpertChange(bool on)
{
    engine().source.openExpert = on;
    update({QStringLiteral("expertSwitchView")});
    clearOther(QStringLiteral("openExpert"));
}

void ChatViewController::model2Change(const QString& value)
{
    engine().source.model2 = value;
    clearOther(QStringLiteral("model2"));
    update({QStringLiteral("modelView")});
}

// `key` names the choice just made. Callers write their new value into the source first, because
// the source is saved here.
void ChatViewController::clearOther(const QString& key)
{
    answer_source::clearOther(engine().source, key);
    answer_source::saveLocal(reportId, engine().source);
    update({QStringLiteral("expertSwitchView"), QStringLiteral("modelView"), QStringLiteral("expertView")});
}

// The id is taken by value because the coroutine outlives the caller's string.
QCoro::Task<bool> ChatViewController::switchExpertPost(QString expertId)
{
    engine().scroll().setUserScrolled(false);
    const MessageStore& messages = engine().messages();
    if (messages.empty())
        co_return false;
    const Json& last = messages.at(messages.size() - 1);
    QPointer<ChatViewController> self(this);
    // `last` refers into the message list, which may change during the request, so its id and path
    // are copied into the body before the wait. The new answer is asked for as a child of that
    // last message.
    Json answer;
    // The chapter's id, as every other request of this chat names it.
    Json body{{"expert_id", expertId}, {"project_id", projectId}, {"pid", reportChatField(last, "id")},
        {"path", reportChatField(last, "path")}, {"report_task_id", reportTask.id}};
    try {
        answer = co_await FileWriteAPI::switchExpertPost(std::move(body));
    } catch (const std::exception&) {
        co_return false;
    }
    if (!self || answer.value("code", Json()) != 0)
        co_return false;
    const Json& data = reportChatField(answer, "data");
    Json message{{"role", "assistant"}, {"edit", false}};
    // Fields absent from the reply are set to null, so the message has the same keys every time.
    for (const char* key :
        {"id", "content", "level_ids", "ex", "path", "pid", "answer_type", "expert_ids", "expert_info"})
        message[key] = reportChatField(data, key);
    engine().appendMessage(std::move(message));
    engine().scroll().scrollToBottom();
    co_return true;
}

void ChatViewController::isOnlineChange(bool on)
{
    engine().source.isOnline = on;
    update({kReportChatView});
}

void ChatViewController::showRightDrawerChange(bool show)
{
    preview().showRightDrawerChange(show);
}

// Selecting text only stores it; the toolbar appears through `changePosition`. An empty selection
// closes it.
void ChatViewController::selectTextChange(const QString& text)
{
    selectText = text;
    if (text.isEmpty())
        closeToolBar();
}

void ChatViewController::closeToolBar()
{
    if (!showToolBar)
        return;
    showToolBar = false;
    update({QStringLiteral("toolBar")});
}

void ChatViewController::changePosition(QPointF windowPos)
{
    // Turns window coordinates into the chat's own by taking off the two columns to its left, then
    // shifts 160 left and 70 up. With columns of 200 and 500, a point at (1000, 300) puts the
    // toolbar at (140, 230).
    toolBarLeft = windowPos.x() - leftWidth - centerWidth - 160;
    toolBarTop = windowPos.y() - 70;
    showToolBar = true;
    update({QStringLiteral("toolBar")});
}

void ChatViewController::showSandboxChange(bool open)
{
    preview().showSandboxChange(open);
}

void ChatViewController::clearLogList()
{
    // Empties the engine's list without asking the server to delete anything, unlike `resetChat`.
    engine().setMessages({});
}

void ChatViewController::stopAnswering()
{
    engine().endBusy();
}

} // namespace filewrite
