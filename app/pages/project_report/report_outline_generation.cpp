// ProjectReportLogic: the outline form, the outline experts and log, the automatic knowledge
// filter with its confirmation, and the streamed outline generation.
#include "pages/project_report/project_report_logic.h"

#include "framework/overlay.h"
#include "pages/project_report/report_overlays.h"
#include "pages/project_report/report_stream.h"
#include "services/file_write_api.h"
#include "services/project_api.h"
#include "services/project_material_api.h"
#include "utils/http/request.h"
#include "utils/json_qt.h"
#include "utils/stream/stream_reply.h"

#include <QPointer>
#include <qcorotimer.h>

namespace {

constexpr auto kOutlineStreamPath = "/im-p/api/v1/project/report_outline/stream_add";
// Placeholder for an answer that has no text yet. applyOutlineEvent() compares with this exact
// text to drop it when the first piece arrives.
constexpr auto kThinkingText = "思考中...";
constexpr auto kReplaceQuestion = "重新生成将覆盖已撰写的章节内容，";
constexpr std::chrono::milliseconds kAutoFilterDelay{200};

// Reads a text field without throwing: a value that is no object, a missing key and a non-string
// entry all give an empty string.
QString textAt(const Json& object, const char* key)
{
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<QString>() : QString();
}

} // namespace

// Kept in two places: the form's copy is sent with the generation, while the outline pane shows
// the one in reportInfo.
void ProjectReportLogic::titleChange(const QString& text)
{
    outlineForm["title"] = text;
    reportInfo["title"] = text;
}

void ProjectReportLogic::requireChange(const QString& text)
{
    outlineForm["require"] = text;
}

// Stores the text as typed, valid or not. sendMsgOutline() turns it into a number and refuses it
// there.
void ProjectReportLogic::numChange(const QString& text)
{
    wordCountText = text;
    outlineForm["num"] = text;
}

// Both copies of the id must change together, since sendMsgOutline() reads the one in the form.
void ProjectReportLogic::expertChange(const QString& id)
{
    outlineForm["expert_id"] = id;
    expertId = id;
    update({QStringLiteral("outlineView")});
}

void ProjectReportLogic::isOpenWPChange(bool flag)
{
    outlineForm["openWP"] = flag;
    update({QStringLiteral("outlineView")});
}

void ProjectReportLogic::isAutoFilterChange(bool flag)
{
    outlineForm["autoFilter"] = flag;
    update({QStringLiteral("outlineView")});
}

// Closing the box has to drop its text, because sendMsgOutline() chooses its mode by whether
// outlineContent is empty.
void ProjectReportLogic::myselfOutlinesSubmitBoxChange(bool flag)
{
    ownOutlineOpen = flag;
    if (!flag)
        outlineContent.clear();
    update({QStringLiteral("outlineView")});
}

// Anything but an array becomes an empty one, so the request built later carries a list.
void ProjectReportLogic::projectPKgIdsChange(const Json& ids)
{
    knowledgeIds = ids.is_array() ? ids : Json::array();
}

QCoro::Task<void> ProjectReportLogic::getOutlineExperts()
{
    QPointer self(this);
    Json query{{"name", ""}};
    // Keys in expertPage win over the one set above when both have the same name.
    query.update(expertPage);
    Json answer;
    try {
        answer = co_await ProjectMaterialAPI::getOutlineExpertsInfo(std::move(query));
    } catch (const std::exception&) { // shown by the client
    }
    if (!self || answer.value("code", Json()) != 0)
        co_return;
    const Json data = answer.value("data", Json::object());
    Json list = data.is_object() ? data.value("list", Json::array()) : Json::array();
    if (!list.is_array())
        list = Json::array();
    Json entries = Json::array();
    for (Json expert : list) {
        if (!expert.is_object())
            continue;
        const Json id = expert.value("id", Json());
        // Ids may arrive as strings or numbers. Both become text, because the selection below
        // reads "value" as a string; other types give an empty one.
        expert["value"] = id.is_string() ? id.get<QString>() : id.is_number() ? jsonText(id) : QString();
        expert["label"] = textAt(expert, "name");
        entries.push_back(std::move(expert));
    }
    experts = std::move(entries);
    // Each successful load selects the first expert again, replacing an earlier choice. An empty
    // list leaves the previous id in place.
    if (!experts.empty()) {
        expertId = experts[0]["value"].get<QString>();
        outlineForm["expert_id"] = expertId;
    }
    update({QStringLiteral("outlineView")});
}

// A failed request keeps the empty array set at the start, so the log shown is emptied and not
// left at its old entries.
QCoro::Task<void> ProjectReportLogic::getReportLog()
{
    QPointer self(this);
    Json log = Json::array();
    try {
        Json query{{"report_id", reportId}};
        log = co_await FileWriteAPI::getReportLog(std::move(query));
    } catch (const std::exception&) { // shown by the client
    }
    if (!self)
        co_return;
    logList = log.is_array() ? log : Json::array();
    update({QStringLiteral("outlineView")});
}

// Matches knowledge files to the title and lets the user confirm them. Gives true at once when the
// filter is switched off, false when the page has gone or the server refuses, and otherwise the
// dialog's answer.
QCoro::Task<bool> ProjectReportLogic::openAutoFilter(QString title)
{
    if (!outlineForm.value("autoFilter", false))
        co_return true;
    QPointer self(this);
    co_await QCoro::sleepFor(kAutoFilterDelay);
    if (!self)
        co_return false;
    Overlay::instance().showLoading(QStringLiteral("正在匹配相关文件..."));
    Json answer;
    try {
        Json body{{"project_id", projectId}, {"inp", title}, {"path", ""}, {"type", 3}, {"ex", ""}};
        answer = co_await ProjectAPI::autoFilter(std::move(body));
    } catch (const std::exception&) { // shown by the client
    }
    if (!self)
        co_return false;
    if (answer.value("code", Json()) != 0)
        co_return false;
    Overlay::instance().showSuccess(QStringLiteral("匹配成功"));
    // The ids are stored before the dialog opens, so the dialog can work on them through the
    // logic. Declining does not by itself restore the earlier ids.
    projectPKgIdsChange(answer.value("data", Json::array()));
    bool confirmed = false;
    if (showOverlayDialog)
        confirmed = co_await showOverlayDialog(*this);
    else
        confirmed = co_await report_overlays::showFilterConfirm(*this);
    co_return confirmed;
}

// Starts a generation in one of two modes: from title, expert and requirements when outlineContent
// is empty, or from the user's own outline when it is not. Every check that fails returns before
// the log or the flags change.
QCoro::Task<void> ProjectReportLogic::sendMsgOutline()
{
    // Reset even when an answer is already running, so pressing send again makes the log follow
    // the text once more.
    userScrolled = false;
    if (isAnswering)
        co_return;
    QPointer self(this);
    const QString title = outlineForm.value("title", QString());
    const QString expert = outlineForm.value("expert_id", QString());
    const bool writingPoints = outlineForm.value("openWP", false);
    Json body{
        {"report_id", reportId}, {"project_id", projectId}, {"pid", "0"}, {"path", "0"}, {"outline_expert_id", expert}};
    Overlay& overlay = Overlay::instance();
    // Tests the raw text, not the trimmed one. An outline of blanks therefore takes the second
    // branch and is refused there, instead of silently starting a generation without it.
    if (outlineContent.isEmpty()) {
        if (title.isEmpty()) {
            overlay.showError(QStringLiteral("请填写标题"));
            co_return;
        }
        if (expert.isEmpty()) {
            overlay.showError(QStringLiteral("请选择专家"));
            co_return;
        }
        // The count field shows only with writing points; without them the default 5 stands.
        const auto count = writingPoints ? report_stream::wholeNumber(outlineForm.value("num", Json())) : 5;
        if (!count) {
            overlay.showError(QStringLiteral("请输入文章总字数"));
            co_return;
        }
        const bool replace = co_await mayOverwrite(QStringList(), QString::fromUtf8(kReplaceQuestion));
        if (!replace || !self)
            co_return;
        // May replace knowledgeIds, so the request body must be built after this wait. Another
        // generation may also have begun meanwhile, which is why isAnswering is tested a second
        // time below.
        const bool confirmed = co_await openAutoFilter(title);
        Q_UNUSED(confirmed) // the generation goes on with the ids as they stand
        if (!self || isAnswering)
            co_return;
        // The count is entered in units of ten thousand words: 3 is sent as 30000, and the default
        // 5 as 50000.
        body["input_obj"]
            = Json{{"outline", outlineForm.value("require", QString())}, {"article", ""}, {"title", title},
                {"important", outlineForm.value("important", Json(""))}, {"is_write_points", writingPoints},
                {"project_p_kg_ids", knowledgeIds}, {"number_of_words", *count * 10000}};
    } else {
        if (outlineContent.trimmed().isEmpty()) {
            overlay.showError(QStringLiteral("请输入你的大纲"));
            co_return;
        }
        if (title.isEmpty()) {
            overlay.showError(QStringLiteral("请填写标题"));
            co_return;
        }
        if (expert.isEmpty()) {
            overlay.showError(QStringLiteral("请选择专家"));
            co_return;
        }
        const bool replace = co_await mayOverwrite(QStringList(), QString::fromUtf8(kReplaceQuestion));
        if (!replace || !self || isAnswering)
            co_return;
        // This mode neither runs the knowledge filter nor sends its ids or a word count.
        body["input_obj"]
            = Json{{"title", title}, {"outline_content", outlineContent}, {"is_write_points", writingPoints}};
    }
    // The order matters: the stream handlers write the answer to the last entry and the user's
    // text to the one before it.
    logList.push_back(Json{{"role", "user"}, {"content", {{"content", ""}, {"think", ""}}}});
    logList.push_back(Json{{"role", "assistant"}, {"content", {{"content", kThinkingText}, {"think", ""}}}});
    update({QStringLiteral("outlineView")});
    outlineViewScrollToBottom();
    streamChat(std::move(body));
}

void ProjectReportLogic::streamChat(Json body)
{
    isAnswering = true;
    update({QStringLiteral("outlineView")});
    isStreaming = true;
    isThinking = true;
    update();
    // Thoughts left from the previous run would otherwise be copied into the new answer with its
    // first message piece.
    m_collectedThink.clear();
    if (m_outlineStream)
        m_outlineStream->abort();
    StreamReply* reply = Request::instance().postStream(
        QString::fromLatin1(kOutlineStreamPath), report_stream::streamOptions(), body, StreamFormat::Blocks, this);
    m_outlineStream = reply;
    // Shared by two handlers that outlive this call. It tells an error after the connection opened
    // from a request that never got that far, which picks the prefix of the message.
    auto opened = std::make_shared<bool>(false);
    connect(reply, &StreamReply::opened, this, [opened] { *opened = true; });
    connect(reply, &StreamReply::eventReceived, this, [this](const StreamEvent& event) { applyOutlineEvent(event); });
    // The reply is the sender of the signal being handled, so it is released with deleteLater()
    // and not deleted directly. Success reloads the report's data; failure does not.
    connect(reply, &StreamReply::finished, this, [this, reply] {
        reply->deleteLater();
        reportDataInit();
        endOutlineStream();
    });
    connect(reply, &StreamReply::failed, this, [this, reply, opened](const ErrorEntity& error) {
        reply->deleteLater();
        failLastLogItem(
            (*opened ? QStringLiteral("流错误：") : QStringLiteral("流请求失败：")) + report_stream::errorText(error));
        endOutlineStream();
    });
}

// Both ways a stream can end come through here. Until isAnswering is cleared, sendMsgOutline()
// refuses to start.
void ProjectReportLogic::endOutlineStream()
{
    isAnswering = false;
    isStreaming = false;
    isThinking = false;
    update({QStringLiteral("outlineView")});
}

// The log must not be empty; both callers test that first. An entry whose content is not an object
// is given an empty one, replacing what was there. The reference holds only until logList is
// changed in size.
Json& ProjectReportLogic::lastLogContent()
{
    Json& item = logList.back();
    if (!item["content"].is_object())
        item["content"] = Json{{"content", ""}, {"think", ""}};
    return item["content"];
}

void ProjectReportLogic::failLastLogItem(const QString& text)
{
    if (logList.empty())
        return;
    Json& content = lastLogContent();
    content["type"] = "error";
    content["content"] = text;
}

// Folds one stream event into the last log entry. For example, a "think" event with A followed by
// a "message" with B leaves think A and content B. An unknown kind changes no text but still
// refreshes the view.
void ProjectReportLogic::applyOutlineEvent(const Json& event)
{
    if (!event.is_object() || logList.empty())
        return;
    const QString kind = textAt(event, "event");
    const Json data = event.value("data", Json());
    Json& content = lastLogContent();
    // Shows the error but does not end the stream; the flags are cleared when the reply reports
    // finished or failed.
    if (kind == QLatin1String("error")) {
        const QString text = QStringLiteral("错误信息：") + (data.is_string() ? data.get<QString>() : jsonText(data));
        Overlay::instance().showError(text);
        content["content"] = text;
    } else if (kind == QLatin1String("think") && data.is_string()) {
        content["think"] = content.value("think", QString()) + data.get<QString>();
        m_collectedThink += data.get<QString>();
    } else if (kind == QLatin1String("message") && data.is_object()) {
        const QString piece = textAt(data, "content");
        // A piece with the user role replaces the text of the entry before the answer. The size
        // test guards a log that holds a single entry.
        if (textAt(event, "role") == QLatin1String("user")) {
            if (logList.size() >= 2) {
                Json& user = logList[logList.size() - 2];
                if (!user["content"].is_object())
                    user["content"] = Json::object();
                user["content"]["content"] = piece;
            }
        } else {
            // The placeholder gives way to the first piece: it and "A" become "A", and a following
            // "B" makes "AB".
            QString text = content.value("content", QString());
            if (text == QString::fromUtf8(kThinkingText))
                text.clear();
            content["content"] = text + piece;
            content["think"] = m_collectedThink;
        }
    } else if (kind == QLatin1String("end") && data.is_object() && data.contains("content")
        && data["content"].is_string()) {
        // The closing event carries the whole text, which replaces the pieces joined so far.
        content["content"] = data["content"];
    }
    update({QStringLiteral("outlineView")});
    outlineViewScrollToBottom();
}

void ProjectReportLogic::outlineViewScrollToBottom()
{
    if (!userScrolled)
        emit logScrollRequested();
}
