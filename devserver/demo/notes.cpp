// The demo user's notes, kept in memory while the server runs. Listed in the order they were
// made, so that a new note stays last, where the client put it, after the client's restart.
#include "devserver/demo/demo.h"
#include "devserver/demo/office_files.h"
#include "devserver/demo/requests.h"
#include "devserver/demo/session.h"

#include <algorithm>
#include <memory>

namespace devserver::demo {

namespace {

// The state the note routes share. Rows must have an id, since findNote reads it with at(), which
// throws where the key is missing.
struct Notes {
    Json rows = Json::parse(R"([
        {"id": "n1", "title": "待办", "content": "- [ ] 整理客户问答\n- [x] 提交方案初稿"},
        {"id": "n2", "title": "电池回收调研思路", "content": "## 资料来源\n\n1. 行业协会年报\n2. 上市公司公告"},
        {"id": "n3", "title": "周例会纪要", "content": "# 周例会\n\n- 园区平台数据接入完成 80%\n- 下周评审告警规则"}])");
    // The last number given out: adding counts it up first, so the first new note is n4. It must
    // not start below the highest seeded id.
    int nextId = 3;
};

// Gives rows.end() when no row has the id, so check before dereferencing. Adding or erasing rows
// invalidates the iterator.
Json::iterator findNote(Json& rows, const std::string& id)
{
    return std::find_if(rows.begin(), rows.end(), [&](const Json& row) { return row.at("id") == id; });
}

} // namespace

void installNotes(DevServer& server)
{
    // The handlers hold copies of this pointer, so they all work on one Notes, which lives as long
    // as they do.
    auto notes = std::make_shared<Notes>();
    server.route("POST", "/app/note/add", signedIn([notes](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        Json note{{"id", "n" + std::to_string(++notes->nextId)}, {"title", textOf(body, "title", "新笔记")},
            {"content", textOf(body, "content")}};
        notes->rows.push_back(note);
        return Reply::envelope(note);
    }));
    server.route("GET", "/app/note/list", signedIn([notes](const RecordedRequest& request) {
        // A page_size of 0 gives 1 and 500 gives 100. The total below counts all rows, so it can
        // exceed the length of the list.
        const long long size = std::clamp(queryNumber(request, "page_size", 100), 1LL, 100LL);
        Json page = Json::array();
        for (const Json& row : notes->rows)
            if (page.size() < size_t(size))
                page.push_back(row);
        return Reply::envelope(Json{{"list", page}, {"total", notes->rows.size()}});
    }));
    server.route("POST", "/app/note/update", signedIn([notes](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        const auto note = findNote(notes->rows, textOf(body, "id"));
        if (note == notes->rows.end())
            return Reply::failure(1, "笔记不存在");
        (*note)["title"] = textOf(body, "title");
        (*note)["content"] = textOf(body, "content");
        return Reply::envelope(std::nullopt);
    }));
    server.route("POST", "/app/note/delete", signedIn([notes](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        const Json ids = body.contains("id") && body["id"].is_array() ? body["id"] : Json::array();
        bool removed = false;
        // Each id is looked up afresh, as an erase invalidates earlier iterators. One hit is
        // enough for success: n1 together with an unknown id removes n1 and reports no failure.
        for (const Json& id : ids)
            if (const auto note = findNote(notes->rows, id.is_string() ? id.get<std::string>() : std::string());
                note != notes->rows.end()) {
                notes->rows.erase(note);
                removed = true;
            }
        return removed ? Reply::envelope(std::nullopt) : Reply::failure(1, "笔记不存在");
    }));
    // The export's address is a small Word file of the note, on this server.
    server.route("GET", "/app/note/export", signedIn([notes](const RecordedRequest& request) {
        const std::string id = queryText(request, "id");
        if (findNote(notes->rows, id) == notes->rows.end())
            return Reply::failure(1, "笔记不存在");
        const std::string host = request.header("Host").toStdString();
        // The Host header puts the link on the address the client itself used. The id needs no URL
        // escaping: it has matched a stored one, which is n and digits.
        return Reply::envelope(Json{{"url", "http://" + host + "/files/note.docx?id=" + id}});
    }));
    server.route("GET", "/files/note.docx", [notes](const RecordedRequest& request) {
        // Found again at download time, so the file has the note's latest text, and a note deleted
        // since the export answer gives 404.
        const auto note = findNote(notes->rows, queryText(request, "id"));
        if (note == notes->rows.end())
            return Reply::status(404);
        // The title becomes the first paragraph: n1, with two lines of content, makes three.
        return Reply::raw(demoDocx(textOf(*note, "title") + "\n" + textOf(*note, "content")),
            "application/vnd.openxmlformats-officedocument.wordprocessingml.document");
    });
}

} // namespace devserver::demo
