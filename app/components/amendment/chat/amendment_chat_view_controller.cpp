/*
 * Turns the filled boxes into one streamed request and folds the stream's messages into a single
 * JSON record for the panel to draw. initState empties the boxes and sets mode to "form"; sendMsg
 * sets it to "step", resets the record and starts the stream. From then on the engine's signals
 * drive the state: onProgress replaces the record and calls finish at the last step, while onError
 * writes the failure into the record's title. The state sits in plain fields, and update() is
 * given the id of the part that changed, such as "BodyBox" or "FooterBox".
 */
#include "components/amendment/chat/amendment_chat_view_controller.h"

#include "components/amendment/chat/report_outline_reload.h"
#include "components/expert/chat/expert_chat_config.h"
#include "framework/overlay.h"
#include "framework/registry.h"
#include "utils/json_qt.h"

#include <spdlog/spdlog.h>

namespace {

constexpr auto kAmendmentStreamPath = "/im-p/api/v1/project/report/stream_modify";

// Gives a string as it stands and other values as their JSON text, so an id sent as the number 12
// reads "12" and can be compared with a QString id. A missing key, a null or a map that is no
// object gives an empty string.
QString amendmentText(const Json& map, const char* key)
{
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null())
        return {};
    return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
}

ChatEngineConfig amendmentConfig(AmendmentChatViewController* controller)
{
    // The loader's lambdas hold a QPointer, so a call after the controller's end yields an empty
    // string. They read the expert fields when called and so see what takeProjectInfo stores after
    // this configuration is built.
    QPointer<AmendmentChatViewController> panel(controller);
    ChatEngineConfig c = ChatEngineConfig::panel(QString::fromLatin1(kAmendmentStreamPath));
    c.body = [](const ChatEngine&, const ChatRequest&) { return Json::object(); }; // the panel builds its own
    c.streamFatherUsesIndex = false;
    c.rebuildId = [](int) { return QStringLiteral("BodyBox"); };
    c.loadHistory = expert_chat::expertLogLoader([panel] { return panel ? panel->expertId : QString(); },
        [panel] { return panel ? panel->expertDesc : QString(); });
    return c;
}

} // namespace

AmendmentChatViewController::AmendmentChatViewController(QObject* parent)
    : PanelChatController(parent)
{
    createEngine(amendmentConfig(this),
        {.chatUpdateId = QStringLiteral("chatView"), .filesUpdateView = false, .loadsExperts = true});
    connect(&engine(), &ChatEngine::answerPiece, this, &AmendmentChatViewController::onProgress);
    connect(&engine(), &ChatEngine::errorEvent, this, &AmendmentChatViewController::onError);
    connect(&engine(), &ChatEngine::replyFailed, this, &AmendmentChatViewController::onError);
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

// The chapter message is consumed here and does not reach the base class. A chapter that ends in
// another project or report leaves the engine's busy state alone, because both ids must match.
void AmendmentChatViewController::onBusMessage(const QString& name, const BusModel& message)
{
    if (name != QLatin1String("thread_auto_write_report")) {
        PanelChatController::onBusMessage(name, message);
        return;
    }
    static const Json none;
    const auto frame = message.json();
    if (!frame || !frame->is_object())
        return;
    const auto inner = frame->find("data"); // the chapter's text: read in place
    const Json& data = inner == frame->end() ? none : *inner;
    if (amendmentText(data, "project_id") == projectId && amendmentText(data, "report_id") == reportId
        && amendmentText(*frame, "event") == QLatin1String("chapter_end"))
        engine().endBusy();
}

void AmendmentChatViewController::initState(const QString& project, const QString& report)
{
    // Set before the conversation opens, so whatever openConversation sets off already finds the
    // new report id.
    reportId = report;
    openConversation(project);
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

void AmendmentChatViewController::takeProjectInfo(const ProjectInfoModal& record)
{
    expertId = record.expert_id;
    expertDesc = amendmentText(record.expert, "desc");
    spdlog::debug("修改面板项目：{}", record.toJson().dump());
}

// Boxes with "a", blanks, "b" and nothing give the inputs ["a","b"] and the message text "a\nb". A
// box is cleared as its text is taken, and one that holds only blanks is skipped and keeps them.
void AmendmentChatViewController::sendMsg()
{
    isFailed = false;
    engine().scroll().setUserScrolled(false);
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
    // The record and the flag are reset before the stream starts, so the first progress message of
    // this run is not judged by how the last one ended.
    progress = initialProgress();
    mode = QStringLiteral("step");
    m_answerHasText = true;
    update({QStringLiteral("BodyBox")});
    const Json body{{"project_id", projectId}, {"report_id", reportId}, {"inputs", inputs}};
    engine().streamBody(sent.join(u'\n'), body);
    update({QStringLiteral("chatView")});
}

// A progress message: taken while the answer's text exists; its title becomes the answer's text.
void AmendmentChatViewController::onProgress(const Json& data)
{
    // The message that finds the text gone is dropped and can only restore the flag. For example,
    // A with a title is stored, B without one is stored too but clears the flag, C with "content"
    // is dropped and sets it, and D is stored again.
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
    // Only the title is replaced: step and task_list stay, so the record still tells which task
    // the failure hit.
    progress["title"] = text.toStdString();
    Overlay::instance().showToast(text);
    isFailed = true;
    update({QStringLiteral("BodyBox")});
}

void AmendmentChatViewController::finish()
{
    Overlay::instance().showSuccess(QStringLiteral("修改成功"));
    // The report page may not be registered; the success message has been shown by then and the
    // reload is left out.
    auto* report = Registry::instance().find<ReportOutlineReload>();
    if (!report)
        return;
    report->clearSelection();
    report->getReportTree();
}
