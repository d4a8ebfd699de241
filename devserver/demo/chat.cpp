// The demo workspace chat: streamed answers cut inside characters, answers pushed over the
// socket, the automatic material filter, stored code with its SVG and Mermaid previews, the
// expert switch's greeting, composer attachments followed by their processing frame, and the
// project rename that only the creator may make. Each answered question goes into its session's
// history (workspace_sessions.h).
#include "devserver/demo/demo.h"
#include "devserver/demo/knowledge_layers.h"
#include "devserver/demo/project_rows.h"
#include "devserver/demo/requests.h"
#include "devserver/demo/session.h"
#include "devserver/demo/workspace_sessions.h"
#include "devserver/socket_hub.h"

#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace devserver::demo {

namespace {

// The fenced blocks hold one Mermaid graph and one SVG picture. The Chinese text takes three bytes
// a character in UTF-8, which gives the 7-byte cuts in streamedAnswer() characters to split.
constexpr auto kDemoAnswer = "## 能耗概览\n\n"
                             "| 区域 | 用电量 (kWh) |\n|---|---|\n| A 栋 | 12,400 |\n| B 栋 | 9,860 |\n\n"
                             "```mermaid\ngraph TD\n  采集 --> 清洗 --> 分析\n```\n\n"
                             "```svg\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"80\" height=\"40\">"
                             "<rect width=\"80\" height=\"40\" fill=\"#257CFF\"/></svg>\n```\n";

// A question holding this asks for the long answer: about 1 MB of Markdown in 2 KB pieces, or
// about as many bytes as a number right after the mark says ("长回答10240").
constexpr auto kLongAnswerMark = "长回答";
// Used when the question names no size. longAnswerBytes() caps a named size at 16 times this,
// which is 16 MiB.
constexpr size_t kLongAnswerBytes = 1 << 20;
constexpr qsizetype kLongAnswerPiece = 700; // characters (about 2 KB)

// Call this only once asksLongAnswer() has found the mark: without it find() gives npos, and the
// place where the digits start would be meaningless.
size_t longAnswerBytes(const Json& body)
{
    const std::string question = textOf(body, "inp");
    const size_t digits = question.find(kLongAnswerMark) + std::strlen(kLongAnswerMark);
    size_t bytes = 0;
    // "长回答10240" runs through 1, 10, 102 and 1024 to 10240. Capping at each digit, not after the
    // loop, keeps a long row of digits from overflowing. The cast is needed because isdigit() is
    // undefined for the negative values that UTF-8 bytes can have as plain char.
    for (size_t at = digits; at < question.size() && std::isdigit(static_cast<unsigned char>(question[at])); ++at)
        bytes = std::min<size_t>(bytes * 10 + size_t(question[at] - '0'), kLongAnswerBytes * 16);
    // No digits and a plain 0 both arrive here as zero and get the default size.
    return bytes ? bytes : kLongAnswerBytes;
}

std::string longAnswer(size_t bytes)
{
    std::string text = "# 园区能耗长报告\n\n";
    // The size is checked only between sections, so the text ends with a whole section and may run
    // past `bytes`. A target below the title's length gives the title alone.
    for (int section = 1; text.size() < bytes; ++section) {
        text += "## 第 " + std::to_string(section) + " 节\n\n";
        for (int line = 0; line < 6; ++line)
            text += "- 第 " + std::to_string(line + 1)
                + " 栋：**用电** 12,400 kWh，`同比` 下降 3.2%，空调与照明占比最高，建议按月复盘。\n";
        text += "\n本节小结：统一采集、按栋计量、按月复盘，能耗数据分散的问题逐步解决。\n\n";
    }
    return text;
}

bool asksLongAnswer(const Json& body)
{
    return textOf(body, "inp").find(kLongAnswerMark) != std::string::npos;
}

struct DemoChat {
    // One counter serves questions, answers and the expert greeting, so ids from different routes
    // do not collide. The first question gets 200001 and its answer 200002.
    int nextMessageId = 200001;
    int nextUuid = 1;
    int nextThread = 1;
    QMap<int, std::string> code; // uuid -> stored code
};

// The answer's pieces: a few characters each, so that pieces and chunks cut inside them.
std::vector<std::string> answerPieces(const std::string& answer, qsizetype characters = 12)
{
    std::vector<std::string> pieces;
    // Cutting by UTF-16 units instead of bytes keeps these Chinese characters whole, so each piece
    // is valid UTF-8 when it goes into a JSON string. A text of 30 units at 12 a piece gives 12,
    // 12 and 6.
    const QString text = QString::fromStdString(answer);
    for (qsizetype at = 0; at < text.size(); at += characters)
        pieces.push_back(text.mid(at, characters).toStdString());
    return pieces;
}

// With parent path "0", question 200001 and answer 200002, the question's path is "0_200001" and
// the answer's "0_200001_200002". The pieces of one answer share its id and path, and the question
// names the answer in "level_ids".
Json replyMessage(const Json& body, int question, int answer, const char* role, const Json& data)
{
    const std::string parent = textOf(body, "path", "0");
    const std::string questionPath = parent + "_" + std::to_string(question);
    // Compared as std::string because two char pointers would compare addresses, not text.
    const bool isQuestion = std::string(role) == "user";
    return Json{{"event", "message"}, {"role", role}, {"id", isQuestion ? question : answer},
        {"ex", textOf(body, "ex")}, {"path", isQuestion ? questionPath : questionPath + "_" + std::to_string(answer)},
        {"level_ids", isQuestion ? std::to_string(answer) : std::string()}, {"data", data}};
}

Reply streamedAnswer(DemoChat& chat, WorkspaceSessions& sessions, const RecordedRequest& request)
{
    const Json body = bodyOf(request);
    const int question = chat.nextMessageId++;
    const int answer = chat.nextMessageId++;
    QByteArray stream = streamEvent({{"event", "think"}, {"data", "先梳理资料，再给出结论。"}});
    stream += streamEvent(replyMessage(body, question, answer, "user", {{"content", textOf(body, "inp")}}));
    if (asksLongAnswer(body)) { // one chunk a piece, 5 ms apart
        const std::string text = longAnswer(longAnswerBytes(body));
        // The whole text is recorded before the reply is built, so the history does not depend on
        // how much of the stream is read.
        sessions.recordTurn(body, question, answer, text);
        // The reasoning and the echoed question share the first chunk, and each later event is a
        // chunk of its own. Cutting 1 MB every 7 bytes would instead make about 150,000 chunks,
        // over twelve minutes at 5 ms each.
        QList<QByteArray> chunks{stream};
        for (const std::string& piece : answerPieces(text, kLongAnswerPiece))
            chunks << streamEvent(replyMessage(body, question, answer, "assistant", {{"content", piece}}));
        chunks << streamEvent({{"event", "end"}, {"data", {{"content", text}}}});
        return Reply::stream(chunks, std::chrono::milliseconds(5));
    }
    sessions.recordTurn(body, question, answer, kDemoAnswer);
    for (const std::string& piece : answerPieces(kDemoAnswer))
        stream += streamEvent(replyMessage(body, question, answer, "assistant", {{"content", piece}}));
    stream += streamEvent({{"event", "end"}, {"data", {{"content", kDemoAnswer}}}});
    // Cut every 7 bytes: most cuts fall inside a character or a block.
    QList<int> cuts;
    // Starting at 7 and stopping short of the size avoids an empty chunk at either end: 20 bytes
    // are cut at 7 and 14.
    for (int at = 7; at < stream.size(); at += 7)
        cuts << at;
    return Reply::stream(cutAt(stream, cuts), std::chrono::milliseconds(5));
}

// The socket's answer to a chat_or_expert request, frame by frame after the request's answer.
void pushSocketAnswer(DevServer& server, DemoChat& chat, WorkspaceSessions& sessions, const Json& body)
{
    // Both ids are taken before any frame goes out, so a request arriving between two frames
    // cannot shift them.
    const int question = chat.nextMessageId++;
    const int answer = chat.nextMessageId++;
    // A socket frame is not part of the request's own reply, so these ids are merged into every
    // event below.
    const Json session{{"project_id", textOf(body, "project_id")}, {"project_p_id", textOf(body, "project_p_id")}};
    std::vector<Json> events{{{"event", "think"}, {"data", {{"think", "正在调动专家。"}}}},
        replyMessage(body, question, answer, "user", {{"content", textOf(body, "inp")}})};
    // Each socket piece carries the whole answer so far: the long answer comes in fewer, larger pieces.
    const bool longOne = asksLongAnswer(body);
    const std::string text = longOne ? longAnswer(longAnswerBytes(body)) : std::string(kDemoAnswer);
    sessions.recordTurn(body, question, answer, text);
    // Pieces of 12 characters send 12, then 24, then 36. The total sent grows with the square of
    // the piece count, hence 5600 characters a piece for the long answer.
    std::string sofar;
    for (const std::string& piece : answerPieces(text, longOne ? kLongAnswerPiece * 8 : 12)) {
        sofar += piece;
        events.push_back(replyMessage(body, question, answer, "assistant", {{"content", sofar}}));
    }
    events.push_back(
        {{"event", "father"}, {"log_index", numberOf(body, "log_index", -1)}, {"level_ids", std::to_string(answer)}});
    events.push_back({{"event", "end"}, {"data", {{"content", text}}}});
    // Frames are due at 20, 40, 60 ms and so on, which keeps their order. The timers fire from the
    // event loop, after this function has returned.
    int delay = 20;
    for (Json event : events) {
        event.update(session);
        // The event is captured by value because the list is gone when the timer fires. With
        // `server` as context object, a pending call is dropped if the server is destroyed first.
        QTimer::singleShot(delay, &server, [&server, event] {
            server.socket().send(QStringLiteral("thread_chat_or_expert"), Json{{"data", event}});
        });
        delay += 20;
    }
}

} // namespace

void installChat(DevServer& server)
{
    // The handlers share this state and keep it alive through their captured pointers; a new
    // installation starts with fresh counters and no stored code.
    auto chat = std::make_shared<DemoChat>();
    auto sessions = workspaceSessions(server);
    server.route("POST", "/im-p/api/v1/project/p/cel", signedIn([chat, sessions](const RecordedRequest& request) {
        return streamedAnswer(*chat, *sessions, request);
    }));
    server.route("POST", "/im-p/api/v1/project/p/chat_or_expert",
        signedIn([chat, sessions, &server](const RecordedRequest& request) {
            const Json body = bodyOf(request);
            // Checked before pushSocketAnswer(), so an empty question uses no ids, records no turn
            // and sends no frames.
            if (textOf(body, "inp").empty())
                return Reply::failure(1, "问题不能为空");
            pushSocketAnswer(server, *chat, *sessions, body);
            return Reply::envelope(std::nullopt);
        }));
    server.route("POST", "/im-p/api/v1/project/p/auto_filter", signedIn([](const RecordedRequest&) {
        return Reply::envelope(Json{{"files", Json::array({Json{{"id", 1}, {"name", "能耗月报.xlsx"}}})}});
    }));
    server.route("POST", "/im-p/api/v1/project/p/cache_code", signedIn([chat](const RecordedRequest& request) {
        // Counts from 1 apart from the message ids; the preview routes below look the code up by
        // this number.
        const int uuid = chat->nextUuid++;
        chat->code[uuid] = textOf(bodyOf(request), "code");
        return Reply::envelope(Json{{"uuid", uuid}});
    }));
    // The stored source: the demo renders nothing itself.
    for (const char* kind : {"svg", "mermaid"})
        server.route("GET", QStringLiteral("/im-p/api/v1/home/") + QLatin1String(kind),
            [chat, kind](const RecordedRequest& request) {
                // value() gives an empty string for an unknown uuid, so the reply then has an
                // empty body and is not a failure.
                const std::string code = chat->code.value(int(queryNumber(request, "uuid")));
                return Reply::raw(QByteArray::fromStdString(code),
                    std::string(kind) == "svg" ? "image/svg+xml" : "text/plain; charset=utf-8");
            });
    server.route("POST", "/im-p/api/v1/project/p/expert_switch", signedIn([chat](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        const int id = chat->nextMessageId++;
        // The greeting extends the request's path by its own id: "0_200001_200002" and id 200003
        // give "0_200001_200002_200003". It is not recorded as a turn.
        return Reply::envelope(Json{{"id", std::to_string(id)}, {"answer_type", 1}, {"role", "assistant"},
            {"content", {{"content", "你好，我是项目顾问，可以帮你梳理项目资料。"}}},
            {"path", textOf(body, "path") + "_" + std::to_string(id)}, {"pid", textOf(body, "pid")}});
    }));
    server.route("POST", "/im-p/api/v1/project/pkg/create", signedIn([chat, &server](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        // Only type 2 is handled here; every other type goes to createKnowledgeFile().
        if (numberOf(body, "type") != 2)
            return createKnowledgeFile(server, body);
        const int thread = chat->nextThread++;
        Json record{{"name", textOf(body, "name")}, {"ext", textOf(body, "ext")}, {"file", textOf(body, "file")},
            {"content", ""}, {"thread_id", thread}};
        if (numberOf(body, "type") == 2) {
            // A copy, so the immediate reply keeps its empty content while the later frame carries
            // the text. Both hold the same thread id, which ties the frame to its upload.
            Json processed = record;
            processed["content"] = "（演示）已提取的文字内容。";
            processed["project_id"] = textOf(body, "project_id");
            processed["type"] = 2;
            // A name with "fail" in it stands for a file the server cannot read.
            const char* status = textOf(body, "name").find("fail") == std::string::npos ? "success" : "failed";
            // The delay lets the "start" reply go out before the frame. `status` points to a
            // string literal, so the captured pointer stays valid.
            QTimer::singleShot(300, &server, [&server, processed, status] {
                server.socket().send(
                    QStringLiteral("thread_project_kg"), Json{{"status", status}, {"data", processed}});
            });
        }
        return Reply::envelope(Json{{"status", "start"}, {"data", record}});
    }));
    server.route("POST", "/im-p/api/v1/project/update_name", signedIn([](const RecordedRequest& request) {
        const Json row = projectRow(QString::fromStdString(textOf(bodyOf(request), "project_id")));
        // An unknown project has no row to read "is_creator" from, so this check comes first.
        if (row.is_null())
            return Reply::failure(1, "项目不存在");
        if (numberOf(row, "is_creator") != 1)
            return Reply::failure(1, "只有项目创建者可以修改项目名称");
        return Reply::envelope(std::nullopt);
    }));
}

} // namespace devserver::demo
