// The demo's start points: saved templates (kept while the server runs, 23 of them over three
// pages; a report's start point lives with its outline in report_page.cpp), document conversion
// that reads the uploaded object back and reports over the socket a second
// later, audio transcription that needs a few queries, and the streamed analysis frame.
#include "devserver/demo/demo.h"
#include "devserver/demo/requests.h"
#include "devserver/demo/session.h"
#include "devserver/object_storage.h"
#include "devserver/socket_hub.h"

#include <QMap>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace devserver::demo {

namespace {

constexpr int kSeededTemplates = 23;
// How often a task answers "not ready": the first two queries give Status 0, the third gives the
// transcript.
constexpr int kAudioQueriesBeforeReady = 2;

// The state behind both groups of routes, shared through one shared_ptr. Each kind of id has its
// own counter, so templates, conversion threads and audio tasks are numbered independently.
struct StartPoints {
    Json templates = Json::array();
    QMap<QString, int> audioQueries; // task id -> queries answered
    int nextTemplateId = 1;
    int nextThread = 1;
    int nextTask = 1;
};

Json seededTemplate(int id)
{
    const Json item{{"title", "新背景信息"}, {"files", Json::array()}, {"content", ""},
        {"remark", "园区现有 12 栋楼宇"}, {"loading", false}};
    return {{"id", std::to_string(id)}, {"m_name", "能耗分析模板" + std::to_string(id)},
        {"target", "现状：园区能耗数据分散。目的：形成月度能耗分析报告。"}, {"bg", Json::array({item})},
        {"analysis", "1. 汇总各楼宇用电\n2. 对比上月与去年同期\n3. 给出节能建议"}};
}

// The uploaded object's bytes, found by the key at the end of its address.
std::optional<QByteArray> storedObject(DevServer& server, const std::string& address)
{
    // Only the path counts, so a query after the address does not disturb the match. The slash
    // before the key makes it match whole names: key "a.txt" fits "/up/a.txt" but not
    // "/up/ba.txt".
    const QString path = QUrl(QString::fromStdString(address)).path();
    for (const auto& upload : server.storage().uploads())
        for (const auto& [name, value] : upload.fields())
            if (name == QLatin1String("key") && path.endsWith(QLatin1Char('/') + value))
                if (const auto file = upload.file())
                    return file->content;
    return std::nullopt;
}

std::string lowerSuffix(const std::string& address)
{
    const QString path = QUrl(QString::fromStdString(address)).path();
    // The file name is cut out before the dot is sought, so "/v1.2/notes" has no suffix, while
    // "/docs/Plan.MD?x=1" gives "md".
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    return name.contains(QLatin1Char('.')) ? name.mid(name.lastIndexOf(QLatin1Char('.')) + 1).toLower().toStdString()
                                           : std::string();
}

// The text of a converted document: txt, md and html as they are, anything else a canned line.
std::string convertedText(DevServer& server, const std::string& address)
{
    const std::string suffix = lowerSuffix(address);
    // A text file whose upload is not found falls through to the canned line, so a conversion
    // still has text to report.
    if (suffix == "txt" || suffix == "md" || suffix == "html")
        if (const auto bytes = storedObject(server, address))
            return bytes->toStdString();
    const QString path = QUrl(QString::fromStdString(address)).path();
    return "（演示）已从文件 " + path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toStdString() + " 提取文字。";
}

// The analysis frame as the AI writes it: thinking, pieces of the frame, the whole frame.
QList<QByteArray> framePieces()
{
    // The events are first joined into one byte run and then cut without regard to their borders,
    // so the client has to put both events and characters together again from the chunks.
    const std::string frame
        = "一、现状梳理：汇总各楼宇用电。\n二、问题分析：找出高耗能时段。\n三、建议：制定节能措施。";
    QByteArray body = streamEvent({{"event", "think"}, {"data", "先梳理目标，再结合背景资料……"}});
    const QString text = QString::fromStdString(frame);
    // The steps count QString units, not bytes, so each piece is whole text of up to nine
    // characters; the last one takes what remains.
    for (qsizetype at = 0; at < text.size(); at += 9)
        body += streamEvent({{"event", "message"}, {"data", {{"content", text.mid(at, 9).toStdString()}}}});
    body += streamEvent({{"event", "end"}, {"data", {{"content", frame}}}});
    QList<int> cuts; // every 40 bytes, so that most cuts fall inside a character
    // The bound is strict, so no cut falls at the very end of the body.
    for (int at = 40; at < body.size(); at += 40)
        cuts.append(at);
    return cutAt(body, cuts);
}

void installTemplates(DevServer& server, const std::shared_ptr<StartPoints>& points)
{
    server.route("GET", "/im-p/api/v1/project/p/model/list", signedIn([points](const RecordedRequest& request) {
        // Page and size are raised to at least 1, so the start index below cannot go negative
        // before it becomes a size_t.
        const long long page = std::max(1LL, queryNumber(request, "page", 1));
        const long long size = std::max(1LL, queryNumber(request, "size", 10));
        Json rows = Json::array();
        // With 23 templates and size 10, page 3 starts at index 20 and gives three rows. A page
        // past the end gives an empty list, still with the full total.
        for (size_t i = size_t((page - 1) * size); i < points->templates.size() && rows.size() < size_t(size); ++i)
            rows.push_back(points->templates[i]);
        return Reply::envelope(Json{{"list", rows}, {"total", points->templates.size()}});
    }));
    server.route("POST", "/im-p/api/v1/project/p/model/add", signedIn([points](const RecordedRequest& request) {
        // The body itself becomes the row, so other fields the client sends are kept. Any id it
        // carries is overwritten from the counter; after the 23 seeds the first new id is 24.
        Json row = bodyOf(request);
        if (textOf(row, "m_name").empty())
            return Reply::failure(1, "模版名称不能为空");
        row.erase("is_model");
        row["id"] = std::to_string(points->nextTemplateId++);
        // Added at the front, so the newest template is on the first page, ahead of the seeds.
        points->templates.insert(points->templates.begin(), row);
        return Reply::envelope(std::nullopt);
    }));
    server.route("POST", "/im-p/api/v1/project/p/model/update", signedIn([points](const RecordedRequest& request) {
        Json body = bodyOf(request);
        for (Json& row : points->templates)
            if (row["id"] == textOf(body, "id")) {
                // These four fields are replaced together: one missing from the body becomes null
                // instead of keeping its old value. The id and other fields stay.
                for (const char* key : {"m_name", "target", "bg", "analysis"})
                    row[key] = body.value(key, Json());
                return Reply::envelope(std::nullopt);
            }
        return Reply::failure(1, "模版不存在");
    }));
    server.route("POST", "/im-p/api/v1/project/p/model/del", signedIn([points](const RecordedRequest& request) {
        const std::string id = textOf(bodyOf(request), "id");
        for (auto it = points->templates.begin(); it != points->templates.end(); ++it)
            if ((*it)["id"] == id) {
                // Erasing makes the loop's iterator invalid, so the handler returns without
                // stepping on.
                points->templates.erase(it);
                return Reply::envelope(std::nullopt);
            }
        return Reply::failure(1, "模版不存在");
    }));
}

// The handlers keep a reference to the server for its storage and socket, so the server must
// outlive them.
void installConversions(DevServer& server, const std::shared_ptr<StartPoints>& points)
{
    server.route("POST", "/im-p/api/v1/project/p/model/file_to_content",
        signedIn([points, &server](const RecordedRequest& request) {
            const std::string file = textOf(bodyOf(request), "file");
            if (file.empty())
                return Reply::failure(1, "文件地址不能为空");
            // The thread id goes into both the immediate answer and the later socket message,
            // which is how the client can match the two.
            const std::string thread = "ft-" + std::to_string(points->nextThread++);
            const std::string text = convertedText(server, file);
            // An address with "fail" anywhere in it produces the failed outcome, which lets the
            // client's error path be tried on purpose.
            const bool fails = file.find("fail") != std::string::npos;
            // The size counts QString units, not bytes: two Chinese characters give 2, though they
            // take six bytes in UTF-8. The text was read above, during the request, so the delayed
            // message does not depend on later uploads.
            const Json payload = fails
                ? Json{{"status", "failed"},
                    {"data", {{"thread_id", thread}, {"message", "文件解析失败：格式无法识别"}}}}
                : Json{{"status", "success"},
                    {"data",
                        {{"thread_id", thread}, {"content", text}, {"size", QString::fromStdString(text).size()}}}};
            // The server is the timer's context object, so the call is dropped if the server is
            // destroyed within that second. The payload is captured by copy because this handler
            // has returned by then.
            QTimer::singleShot(1000, &server,
                [&server, payload] { server.socket().send(QStringLiteral("thread_file_content"), payload); });
            return Reply::envelope(
                Json{{"status", "start"}, {"data", {{"thread_id", thread}, {"content", ""}, {"size", 0}}}});
        }));
    server.route("POST", "/im-p/api/v1/project/p/model/audio_task", signedIn([points](const RecordedRequest& request) {
        if (textOf(bodyOf(request), "file").empty())
            return Reply::failure(1, "文件地址不能为空");
        const std::string task = "at-" + std::to_string(points->nextTask++);
        points->audioQueries.insert(QString::fromStdString(task), 0);
        return Reply::envelope(Json{{"task_id", task}});
    }));
    server.route("POST", "/im-p/api/v1/project/p/model/audio_query", signedIn([points](const RecordedRequest& request) {
        const QString task = QString::fromStdString(textOf(bodyOf(request), "task_id"));
        // This check must come before the indexing below, which would otherwise create an entry
        // for an unknown task.
        if (!points->audioQueries.contains(task))
            return Reply::failure(1, "任务不存在");
        // The comparison uses the count from before the increase: 0 and 1 are below 2, and the
        // third query reads 2 and gets the transcript, as do later ones.
        if (points->audioQueries[task]++ < kAudioQueriesBeforeReady)
            return Reply::envelope(Json{{"Status", 0}});
        const std::string transcript = "（演示转写）本次会议讨论了园区二期的节能改造计划。";
        return Reply::envelope(
            Json{{"Status", 1}, {"content", transcript}, {"size", QString::fromStdString(transcript).size()}});
    }));
    server.route("POST", "/im-p/api/v1/project/p/model/generate_prompt",
        signedIn([](const RecordedRequest&) { return Reply::stream(framePieces(), std::chrono::milliseconds(30)); }));
}

} // namespace

void installStartPoints(DevServer& server)
{
    // The seeds are appended in id order, 1 to 23, before the routes are installed, so the first
    // list already shows them.
    auto points = std::make_shared<StartPoints>();
    for (int i = 0; i < kSeededTemplates; ++i)
        points->templates.push_back(seededTemplate(points->nextTemplateId++));
    installTemplates(server, points);
    installConversions(server, points);
}

} // namespace devserver::demo
