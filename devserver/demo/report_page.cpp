// The demo report page: each report's outline (a three-level demo outline on first use), its
// chapter texts and start point, the outline log, outline and writing-points streams, automatic
// writing pushed over the socket, and Word import and export converted for real.
#include "devserver/demo/demo.h"
#include "devserver/demo/requests.h"
#include "devserver/demo/session.h"
#include "devserver/dev_server.h"
#include "devserver/object_storage.h"
#include "devserver/office/docx_document.h"
#include "devserver/office/markdown_paragraphs.h"
#include "devserver/reply.h"
#include "devserver/socket_hub.h"

#include <QHash>
#include <QTimer>
#include <memory>

namespace devserver::demo {

namespace {

struct DemoOutline {
    std::string title = "新能源电池回收调研报告";
    Json list = Json::array(); // flat, pcode links
    Json log = Json::array();
    Json reportModel = Json::object();
    int writing = 0; // the running automatic writing's token; 0 when none
    bool stopping = false;
};

struct DemoReportPages {
    QHash<QString, DemoOutline> outlines;
    QHash<QString, QByteArray> exports; // export id -> .docx
    int nextId = 9001;
    int nextWriting = 1;
};

Json demoNode(DemoReportPages& pages, const std::string& pcode, const std::string& question,
    const std::string& answer = {}, Json extra = Json::object())
{
    const std::string id = std::to_string(pages.nextId++);
    Json node{{"answer", answer}, {"records", Json::array()}, {"position", Json::array()}, {"code", id}, {"id", id},
        {"pcode", pcode}, {"prompt", ""}, {"question", question}, {"source", ""}, {"sort", 0}};
    node.update(extra);
    return node;
}

void seedOutline(DemoReportPages& pages, DemoOutline& outline)
{
    Json& list = outline.list;
    const Json overview = demoNode(pages, "0", "一、项目概述");
    list.push_back(overview);
    list.push_back(demoNode(pages, overview["code"], "1.1 项目背景",
        "随着新能源汽车保有量快速增长，**动力电池**退役高峰即将到来。\n\n本报告梳理回收体系的现状与问题。"));
    list.push_back(demoNode(pages, overview["code"], "1.2 研究目标", "明确回收网络的布局原则。",
        Json{{"records",
            Json::array({Json::array({0, "明确回收网络的"}), Json::array({-1, "布局"}), Json::array({1, "选址与布局"}),
                Json::array({0, "原则。"})})}}));
    const Json market = demoNode(pages, "0", "二、市场分析");
    list.push_back(market);
    const Json scale = demoNode(pages, market["code"], "2.1 回收规模");
    list.push_back(scale);
    list.push_back(demoNode(pages, scale["code"], "2.1.1 动力电池退役量",
        "| 年份 | 退役量（万吨） |\n|---|---|\n| 2024 | 35 |\n| 2025 | 50 |"));
    list.push_back(demoNode(pages, scale["code"], "2.1.2 梯次利用", "梯次利用适用于储能与低速车。",
        Json{{"position",
            Json::array({Json::array({0, "梯次利用适用于"}), Json::array({-1, "储能"}),
                Json::array({1, "通信基站储能"}), Json::array({0, "与低速车。"})})}}));
    list.push_back(demoNode(pages, market["code"], "2.2 政策环境"));
    list.push_back(demoNode(pages, "0", "三、结论与建议"));
    outline.log = Json::array(
        {Json{{"role", "user"}, {"content", {{"content", "写作标题：新能源电池回收调研报告"}, {"think", ""}}}},
            Json{{"role", "assistant"},
                {"content",
                    {{"content", "# 新能源电池回收调研报告\n## 一、项目概述\n## 二、市场分析\n## 三、结论与建议"},
                        {"think", "先确定报告的主干。"}}}}});
}

DemoOutline& outlineOf(DemoReportPages& pages, const QString& reportId)
{
    auto it = pages.outlines.find(reportId);
    if (it == pages.outlines.end()) {
        it = pages.outlines.insert(reportId, DemoOutline{});
        seedOutline(pages, *it);
    }
    return *it;
}

// The nested list of an outline save as the flat list the tree answers.
void flatten(const Json& nodes, Json& flat)
{
    if (!nodes.is_array())
        return;
    for (const Json& node : nodes) {
        if (!node.is_object())
            continue;
        Json copy = node;
        copy.erase("children");
        flat.push_back(copy);
        flatten(node.value("children", Json::array()), flat);
    }
}

// Pre-order walk of the flat list with each node's depth (0 for roots).
template <typename Visit> void walkOutline(const Json& list, const std::string& pcode, int depth, Visit&& visit)
{
    for (const Json& node : list)
        if (textOf(node, "pcode") == pcode || (depth == 0 && textOf(node, "pcode").empty())) {
            visit(node, depth);
            if (!textOf(node, "code").empty() && textOf(node, "code") != pcode)
                walkOutline(list, textOf(node, "code"), depth + 1, visit);
        }
}

QByteArray exportedDocx(const DemoOutline& outline)
{
    office::DocxWriter writer;
    writer.addTitle(QString::fromStdString(outline.title));
    walkOutline(outline.list, "0", 0, [&writer](const Json& node, int depth) {
        writer.addHeading(depth + 1, QString::fromStdString(textOf(node, "question")));
        for (const QString& paragraph : office::markdownParagraphs(QString::fromStdString(textOf(node, "answer"))))
            writer.addParagraph(paragraph);
    });
    return writer.toBytes(QString::fromStdString(outline.title));
}

// The imported outline: headings nest by level, body paragraphs become the text of the heading
// above them (text before any heading goes to a node "正文").
Json importedOutline(DemoReportPages& pages, const std::vector<office::DocxParagraph>& paragraphs, std::string& title)
{
    Json list = Json::array();
    std::vector<std::pair<int, std::string>> open; // level, code
    Json* current = nullptr;
    for (const office::DocxParagraph& paragraph : paragraphs) {
        if (paragraph.level == office::DocxParagraph::kTitle) {
            title = paragraph.text.toStdString();
            continue;
        }
        if (paragraph.level == office::DocxParagraph::kBody) {
            if (paragraph.text.trimmed().isEmpty())
                continue;
            if (!current) {
                list.push_back(demoNode(pages, "0", "正文"));
                current = &list.back();
            }
            std::string answer = textOf(*current, "answer");
            (*current)["answer"]
                = answer.empty() ? paragraph.text.toStdString() : answer + "\n\n" + paragraph.text.toStdString();
            continue;
        }
        while (!open.empty() && open.back().first >= paragraph.level)
            open.pop_back();
        list.push_back(demoNode(pages, open.empty() ? "0" : open.back().second, paragraph.text.toStdString()));
        current = &list.back();
        open.emplace_back(paragraph.level, textOf(*current, "code"));
    }
    return list;
}

std::optional<QByteArray> reportUploadBytes(DevServer& server, const std::string& url)
{
    for (const ObjectStorage::Upload& upload : server.storage().uploads())
        for (const auto& [name, value] : upload.fields())
            if (name == QLatin1String("key") && server.storage().objectUrl(value).toStdString() == url)
                if (const auto file = upload.file())
                    return file->content;
    return std::nullopt;
}

Reply importReport(DevServer& server, DemoReportPages& pages, const RecordedRequest& request)
{
    const Json body = bodyOf(request);
    const std::string path = textOf(body, "file_path");
    const std::optional<QByteArray> file = reportUploadBytes(server, path);
    if (!file)
        return Reply::failure(1, "文件不存在");
    if (QString::fromStdString(path).endsWith(QLatin1String(".doc"), Qt::CaseInsensitive))
        return Reply::failure(1, "暂不支持 .doc 文件，请另存为 .docx 后上传");
    const auto paragraphs = office::DocxReader::read(*file);
    if (!paragraphs)
        return Reply::failure(1, "文档无法解析");
    DemoOutline& outline = outlineOf(pages, QString::fromStdString(textOf(body, "report_id")));
    outline.list = importedOutline(pages, *paragraphs, outline.title);
    return Reply::envelope(std::nullopt);
}

void pushAutoWrite(DevServer& server, DemoReportPages& pages, const Json& body)
{
    const QString reportId = QString::fromStdString(textOf(body, "report_id"));
    DemoOutline& outline = outlineOf(pages, reportId);
    const int token = pages.nextWriting++;
    outline.writing = token;
    outline.stopping = false;
    const Json base{{"project_id", textOf(body, "project_id")}, {"report_id", textOf(body, "report_id")}};
    auto send = [&server, base](const std::string& kind, Json data) {
        data.update(base);
        server.socket().send(QStringLiteral("thread_auto_write_report"), Json{{"event", kind}, {"data", data}});
    };
    int delay = 50;
    for (const Json& id : body.value("report_task_ids", Json::array())) {
        const std::string chapter = id.is_string() ? id.get<std::string>() : id.dump();
        const std::string text = "本章围绕主题展开论述，结合项目资料给出要点与结论。";
        QTimer::singleShot(delay, &server, [&pages, reportId, token, send, chapter, text] {
            DemoOutline& current = outlineOf(pages, reportId);
            if (current.writing != token || current.stopping)
                return;
            send("message", Json{{"report_task_id", chapter}, {"role", "assistant"}, {"data", {{"content", text}}}});
            for (Json& node : current.list)
                if (textOf(node, "id") == chapter)
                    node["answer"] = text;
            send("chapter_end", Json{{"report_task_id", chapter}, {"data", {{"content", text}}}});
        });
        delay += 300;
    }
    QTimer::singleShot(delay, &server, [&pages, reportId, token, send] {
        DemoOutline& current = outlineOf(pages, reportId);
        if (current.writing != token)
            return;
        current.writing = 0;
        send("all_end", Json{{"content", current.stopping ? "自动撰写已停止" : "自动撰写完成"}});
    });
}

// The outline the stream "generates": the demo outline again under the requested title.
Reply outlineStream(DemoReportPages& pages, const RecordedRequest& request)
{
    const Json body = bodyOf(request);
    const Json input = body.value("input_obj", Json::object());
    DemoOutline& outline = outlineOf(pages, QString::fromStdString(textOf(body, "report_id")));
    const std::string title = textOf(input, "title", outline.title);
    outline.title = title;
    outline.list = Json::array();
    seedOutline(pages, outline);
    std::string answer = "# " + title + "\n";
    walkOutline(outline.list, "0", 0, [&answer](const Json& node, int depth) {
        answer += std::string(size_t(depth + 2), '#') + " " + textOf(node, "question") + "\n";
    });
    const std::string request_text = "写作标题：" + title;
    outline.log.push_back(Json{{"role", "user"}, {"content", {{"content", request_text}, {"think", ""}}}});
    outline.log.push_back(
        Json{{"role", "assistant"}, {"content", {{"content", answer}, {"think", "按主题拆分章节。"}}}});
    QByteArray stream = streamEvent({{"event", "think"}, {"data", "按主题拆分章节。"}});
    stream += streamEvent({{"event", "message"}, {"role", "user"}, {"data", {{"content", request_text}}}});
    const QString text = QString::fromStdString(answer);
    for (qsizetype at = 0; at < text.size(); at += 9)
        stream += streamEvent(
            Json{{"event", "message"}, {"role", "assistant"}, {"data", {{"content", text.mid(at, 9).toStdString()}}}});
    stream += streamEvent({{"event", "end"}, {"data", {{"content", answer}}}});
    QList<int> cuts; // every 7 bytes: most cuts fall inside a character
    for (int at = 7; at < stream.size(); at += 7)
        cuts << at;
    return Reply::stream(cutAt(stream, cuts), std::chrono::milliseconds(5));
}

Reply writingPointsStream(DemoReportPages& pages, const RecordedRequest& request)
{
    const Json body = bodyOf(request);
    DemoOutline& outline = outlineOf(pages, QString::fromStdString(textOf(body, "report_id")));
    QByteArray stream;
    std::string all;
    for (Json& node : outline.list) {
        const std::string points = "【" + textOf(node, "question") + "】说明现状、问题与建议。\n";
        node["prompt"] = points;
        all += points;
        stream += streamEvent(
            {{"event", "message"}, {"data", {{"content", points}, {"report_task_id", textOf(node, "id")}}}});
    }
    stream += streamEvent({{"event", "end"}, {"data", {{"content", all}}}});
    QList<int> cuts;
    for (int at = 11; at < stream.size(); at += 11)
        cuts << at;
    return Reply::stream(cutAt(stream, cuts), std::chrono::milliseconds(5));
}

} // namespace

void installReportPage(DevServer& server)
{
    auto pages = std::make_shared<DemoReportPages>();
    server.route("GET", "/im-p/api/v1/project/report_outline/tree", signedIn([pages](const RecordedRequest& request) {
        const DemoOutline& outline = outlineOf(*pages, QString::fromStdString(queryText(request, "report_id")));
        return Reply::envelope(
            Json{{"list", outline.list}, {"title", outline.title}, {"report_model", outline.reportModel}});
    }));
    server.route("POST", "/im-p/api/v1/project/report/update_model", signedIn([pages](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        outlineOf(*pages, QString::fromStdString(textOf(body, "id"))).reportModel
            = body.value("report_model", Json::object());
        return Reply::envelope(std::nullopt);
    }));
    server.route("POST", "/im-p/api/v1/project/report_outline/edit", signedIn([pages](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        Json flat = Json::array();
        flatten(body.value("list", Json::array()), flat);
        outlineOf(*pages, QString::fromStdString(textOf(body, "report_id"))).list = flat;
        return Reply::envelope(std::nullopt);
    }));
    server.route("GET", "/im-p/api/v1/project/report_outline/log", signedIn([pages](const RecordedRequest& request) {
        return Reply::envelope(outlineOf(*pages, QString::fromStdString(queryText(request, "report_id"))).log);
    }));
    server.route("POST", "/im-p/api/v1/project/report_task/edit", signedIn([pages](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        const std::string id = textOf(body, "report_task_id");
        for (DemoOutline& outline : pages->outlines)
            for (Json& node : outline.list)
                if (textOf(node, "id") == id) {
                    node["answer"] = textOf(body, "answer");
                    node["position"] = Json::array();
                    return Reply::envelope(std::nullopt);
                }
        return Reply::failure(1, "章节不存在");
    }));
    server.route(
        "POST", "/im-p/api/v1/project/report/auto_write", signedIn([pages, &server](const RecordedRequest& request) {
            const Json body = bodyOf(request);
            if (body.value("report_task_ids", Json::array()).empty())
                return Reply::failure(1, "最少选择一个章节");
            pushAutoWrite(server, *pages, body);
            return Reply::envelope(std::nullopt);
        }));
    server.route(
        "POST", "/im-p/api/v1/project/report/auto_write_stop", signedIn([pages](const RecordedRequest& request) {
            DemoOutline& outline = outlineOf(*pages, QString::fromStdString(textOf(bodyOf(request), "report_id")));
            if (outline.writing == 0)
                return Reply::failure(1, "当前没有进行中的自动撰写");
            outline.stopping = true;
            return Reply::envelope(std::nullopt);
        }));
    server.route("POST", "/im-p/api/v1/project/report_outline/stream_add",
        signedIn([pages](const RecordedRequest& request) { return outlineStream(*pages, request); }));
    server.route("POST", "/im-p/api/v1/project/report_outline/stream_writing_points",
        signedIn([pages](const RecordedRequest& request) { return writingPointsStream(*pages, request); }));
    server.route("POST", "/im-p/api/v1/project/report/import",
        signedIn([pages, &server](const RecordedRequest& request) { return importReport(server, *pages, request); }));
    server.route("GET", "/app/project/report/export", signedIn([pages](const RecordedRequest& request) {
        const QString id = QString::fromStdString(queryText(request, "id"));
        const DemoOutline& outline = outlineOf(*pages, id);
        pages->exports.insert(id, exportedDocx(outline));
        const std::string host = request.header("Host").toStdString();
        return Reply::envelope(Json{{"url", "http://" + host + "/files/report.docx?id=" + id.toStdString()}});
    }));
    server.route("GET", "/files/report.docx", [pages](const RecordedRequest& request) {
        const auto it = pages->exports.constFind(QString::fromStdString(queryText(request, "id")));
        if (it == pages->exports.constEnd())
            return Reply::status(404);
        return Reply::raw(*it, "application/vnd.openxmlformats-officedocument.wordprocessingml.document");
    });
}

} // namespace devserver::demo
