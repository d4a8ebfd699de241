// The demo's KAG service: knowledge bases over two pages of 6 (some with a password), the
// management and base password checks with their grants, bases and extraction jobs kept while
// the server runs, the job upload (a multipart form answered with an address), the streamed job
// log and the streamed question answering. Passwords: management "kag-admin", bases "kag-base".
// A base's `encrypt_password` is a marker ("1"), never a digest.
#include "devserver/demo/demo.h"
#include "devserver/demo/requests.h"
#include "devserver/demo/session.h"
#include "devserver/multipart_form.h"

#include <QCryptographicHash>
#include <QMap>
#include <QSet>
#include <memory>

namespace devserver::demo {

namespace {

// Simulates a knowledge base service in memory, with bases, their extraction jobs and the grants
// that unlock them in one shared KagService. A client trades a password digest for a grant: the
// management grant opens adding and deleting, while a base grant opens questions to one locked
// base. Answers and job logs are canned event sequences, built completely before they are
// streamed. The service is seeded before its three groups of routes are registered, and all of
// them work on that same instance.
constexpr int kSeededBases = 9;
// More than the default job page of 10, so the seeded lists have a second page with 3 rows.
constexpr int kSeededJobs = 13;
constexpr auto kKagCreator = "林晓";

// Gives lower-case hex. The checks compare strings exactly, so a client must send its digest in
// the same form.
std::string kagMd5(const char* text)
{
    return QCryptographicHash::hash(QByteArray(text), QCryptographicHash::Md5).toHex().toStdString();
}

// The digest sits beside the record and not inside it, because the record is sent to clients as it
// is.
struct KagBase {
    Json record;
    std::string passwordMd5; // empty: no password
};

// Jobs and grants are keyed by the id as text, since a base's id may be a number or a string. Both
// kinds of grant draw on one counter and stay valid for the life of the service.
struct KagService {
    QList<KagBase> bases;
    QMap<std::string, Json> jobs; // base id text -> its jobs
    QSet<std::string> managementGrants;
    QMap<std::string, std::string> baseGrants; // grant -> base id text
    int nextBase = 101;
    int nextJob = 5001;
    int nextGrant = 1;

    // Compares ids in text form, so one lookup serves numeric and textual ids. The pointer leads
    // into the list and must not be kept across an append or removal. Returns null when no base
    // matches.
    KagBase* find(const std::string& id)
    {
        for (KagBase& base : bases)
            if (textOf(base.record, "id") == id)
                return &base;
        return nullptr;
    }
};

// For the seeded n of 1 to 13 the day runs from 11 to 23, so the date keeps two digits. Jobs 4, 8
// and 12 are the running ones.
Json seededJob(int id, int n)
{
    return {{"id", id}, {"jobName", "抽取任务" + std::to_string(n)},
        {"gmtCreate", "2025-06-" + std::to_string(10 + n % 18) + " 09:30:00"}, {"createUser", kKagCreator},
        {"status", n % 4 == 0 ? "RUNNING" : "FINISH"}};
}

void seedKag(KagService& kag)
{
    const char* names[kSeededBases] = {"园区能耗知识库", "设备运维手册", "安全生产规范", "财务制度汇编", "项目合同库",
        "客户问答库", "政策法规库", "技术标准库", "培训资料库"};
    for (int i = 0; i < kSeededBases; ++i) {
        // Locks the bases at indexes 1, 4 and 7.
        const bool locked = i % 3 == 1;
        // Ids as the service sends them: numbers, and one text.
        const Json id = i == 4 ? Json("kg-105") : Json(kag.nextBase);
        // The counter also advances past the base with the text id, so 105 is skipped as a number:
        // 104 is followed by kg-105 and then 106. After seeding, the first added base gets 110.
        ++kag.nextBase;
        Json record{{"id", id}, {"name", names[i]}, {"namespace", "demo_kg_" + std::to_string(i + 1)},
            {"description", "演示知识库"}, {"user_name", i % 2 ? "王工" : kKagCreator},
            {"encrypt_password", locked ? "1" : ""}};
        kag.bases.append({record, locked ? kagMd5("kag-base") : std::string()});
        Json jobs = Json::array();
        // Job numbers restart at 1 in each base, but the ids run on: the first base has 5001 to
        // 5013, the second starts at 5014. Deletion depends on this, as it looks for a job by its
        // id alone.
        for (int n = 1; n <= kSeededJobs; ++n)
            jobs.push_back(seededJob(kag.nextJob++, n));
        kag.jobs.insert(textOf(record, "id"), jobs);
    }
}

// The steps of a question's answer at `stage` (0: all waiting ... 3: all finished).
Json qaNodes(int stage, const std::string& answer)
{
    const char* titles[3] = {"问题拆解", "知识检索", "问题答案"};
    const char* questions[3] = {"拆解为子问题", "在知识库中检索相关内容", "汇总并作答"};
    Json nodes = Json::array();
    for (int i = 0; i < 3; ++i) {
        // Stage 1 gives FINISH, RUNNING, WAITING. At stage 3 no index equals the stage, so all
        // three are finished.
        const char* state = i < stage ? "FINISH" : i == stage ? "RUNNING" : "WAITING";
        Json node{{"title", titles[i]}, {"question", questions[i]}, {"state", state}};
        // Only the last step carries the answer, and only once everything is finished; earlier
        // stages have no such field.
        if (i == 2 && stage >= 3)
            node["answer"] = answer;
        nodes.push_back(node);
    }
    return nodes;
}

// Composes the events for one question. A normal run has six: two progress stages, the file's
// start, the third stage, the finished file with its content, and the final nodes with the answer.
QList<QByteArray> qaStream(const std::string& instruction)
{
    QList<QByteArray> chunks;
    const auto progress = [](int stage, const std::string& answer) {
        // The nodes are put in as JSON text, so the client parses resultMessage separately. The
        // job log sends its steps as a real array under the same name.
        return streamEvent(
            {{"event", "PROGRESS"}, {"data", {{"resultMessage", Json{{"nodes", qaNodes(stage, answer)}}.dump()}}}});
    };
    // A question containing this word takes the failing path: one progress event, then the error,
    // and no FINISH.
    if (instruction.find("错误") != std::string::npos) {
        chunks << progress(0, {}) << streamEvent({{"event", "ERROR"}, {"data", "知识库检索失败"}});
        return chunks;
    }
    const std::string answer = "## 结论\n\n根据知识库，**" + instruction
        + "** 的要点如下：\n\n1. 园区月度用电以空调负荷为主；\n2. 夜间照明可节约约 12%；\n3. 建议分楼宇计量。";
    chunks << progress(0, {}) << progress(1, {}) << streamEvent({{"event", "FILE_INIT"}, {"data", Json::object()}})
           << progress(2, {})
           << streamEvent({{"event", "FILE_FINISH"}, {"data", {{"content", "问题：" + instruction + "\n\n" + answer}}}})
           << streamEvent(
                  {{"event", "FINISH"}, {"data", {{"resultMessage", Json{{"nodes", qaNodes(3, answer)}}.dump()}}}});
    return chunks;
}

// Steps before `stage` are finished and have a trace line, the one at `stage` is running, and
// later ones wait with an empty trace. Stage 4 lies past the last index and so finishes them all.
Json logSteps(int stage)
{
    const char* names[4] = {"文件解析", "文本分段", "知识抽取", "写入知识库"};
    Json steps = Json::array();
    for (int i = 0; i < 4; ++i) {
        const char* status = i < stage ? "FINISH" : i == stage ? "RUNNING" : "WAITING";
        steps.push_back({{"name", names[i]}, {"status", status},
            {"traceLog", i < stage ? std::string("完成：") + names[i] : std::string()}});
    }
    return steps;
}

// Sends five snapshots of the whole step list, for stages 0 to 4, so a client can replace what it
// shows and need not merge.
QList<QByteArray> logStream()
{
    QList<QByteArray> chunks;
    for (int stage = 0; stage < 4; ++stage)
        chunks << streamEvent(
            {{"event", stage == 0 ? "WAITING" : "RUNNING"}, {"data", {{"resultMessage", logSteps(stage)}}}});
    chunks << streamEvent({{"event", "FINISH"}, {"data", {{"resultMessage", logSteps(4)}}}});
    return chunks;
}

void installKagBases(DevServer& server, const std::shared_ptr<KagService>& kag)
{
    server.route("GET", "/im-p/api/v1/kag/list", signedIn([kag](const RecordedRequest& request) {
        const long long page = std::max(1LL, queryNumber(request, "page", 1));
        const long long size = std::max(1LL, queryNumber(request, "size", 6));
        Json rows = Json::array();
        // With the 9 seeded bases and size 6, page 2 starts at index 6 and yields 3 rows. A page
        // past the end yields none, and `total` stays 9.
        for (qsizetype i = qsizetype((page - 1) * size); i < kag->bases.size() && rows.size() < size_t(size); ++i)
            rows.push_back(kag->bases[i].record);
        return Reply::envelope(Json{{"results", rows}, {"total", kag->bases.size()}});
    }));
    server.route("POST", "/im-p/api/v1/kag/verify", signedIn([kag](const RecordedRequest& request) {
        // The client sends the MD5 of the password, not its plain text.
        if (textOf(bodyOf(request), "password") != kagMd5("kag-admin"))
            return Reply::failure(1, "管理密码错误");
        // Each successful check issues another grant, and earlier ones keep working.
        const std::string grant = "kag-grant-" + std::to_string(kag->nextGrant++);
        kag->managementGrants.insert(grant);
        return Reply::envelope(Json{{"kg_uuid", grant}});
    }));
    server.route("POST", "/im-p/api/v1/kag/project_verify", signedIn([kag](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        KagBase* base = kag->find(textOf(body, "projectId"));
        if (!base)
            return Reply::failure(1, "知识库不存在");
        // For a base without a password the stored digest is empty, so only an empty password
        // matches.
        if (textOf(body, "password") != base->passwordMd5)
            return Reply::failure(1, "知识库密码错误");
        const std::string grant = "kag-base-grant-" + std::to_string(kag->nextGrant++);
        // The grant remembers which base it was issued for; the question route compares that with
        // the base being asked.
        kag->baseGrants.insert(grant, textOf(body, "projectId"));
        return Reply::envelope(Json{{"kg_project_uuid", grant}});
    }));
    server.route("POST", "/im-p/api/v1/kag/add", signedIn([kag](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        if (!kag->managementGrants.contains(textOf(body, "kg_uuid")))
            return Reply::failure(1, "管理凭证无效");
        if (textOf(body, "name").empty() || textOf(body, "namespace").empty())
            return Reply::failure(1, "名称不能为空");
        // The namespace must be unique among the present bases, compared exactly and with case.
        // The test comes before the id is drawn, so a refused request uses none up.
        for (const KagBase& base : kag->bases)
            if (textOf(base.record, "namespace") == textOf(body, "namespace"))
                return Reply::failure(1, "英文名称已存在");
        const bool locked = !textOf(body, "password").empty();
        Json record{{"id", kag->nextBase++}, {"name", textOf(body, "name")}, {"namespace", textOf(body, "namespace")},
            {"description", textOf(body, "description")}, {"user_name", kKagCreator},
            {"encrypt_password", locked ? "1" : ""}};
        // The digest is kept as the client sent it in encrypt_password, because project_verify
        // later compares it unchanged. The record holds only the marker.
        kag->bases.append({record, locked ? textOf(body, "encrypt_password") : std::string()});
        kag->jobs.insert(textOf(record, "id"), Json::array());
        return Reply::envelope(record);
    }));
    server.route("POST", "/im-p/api/v1/kag/delete", signedIn([kag](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        if (!kag->managementGrants.contains(textOf(body, "kg_uuid")))
            return Reply::failure(1, "管理凭证无效");
        const std::string id = textOf(body, "projectId");
        // Looked up first because removing by condition would not tell an unknown base from a
        // deleted one.
        if (!kag->find(id))
            return Reply::failure(1, "知识库不存在");
        kag->bases.removeIf([&id](const KagBase& base) { return textOf(base.record, "id") == id; });
        return Reply::envelope(std::nullopt);
    }));
}

void installKagAnswers(DevServer& server, const std::shared_ptr<KagService>& kag)
{
    server.route("POST", "/im-p/api/v1/kag/submit", signedIn([kag](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        const std::string id = textOf(body, "projectId");
        const KagBase* base = kag->find(id);
        if (!base)
            return Reply::status(404);
        // An open base needs no grant. For a locked one, an unknown grant yields an empty id and a
        // grant for another base yields that base's id; neither equals this id, so both are
        // refused.
        if (!base->passwordMd5.empty() && kag->baseGrants.value(textOf(body, "kg_project_uuid")) != id)
            return Reply::status(403);
        return Reply::stream(qaStream(textOf(body, "instruction")), std::chrono::milliseconds(400));
    }));
}

void installKagJobs(DevServer& server, const std::shared_ptr<KagService>& kag)
{
    server.route("GET", "/im-p/api/v1/kag/job/list", signedIn([kag](const RecordedRequest& request) {
        const std::string id = queryText(request, "projectId");
        const long long page = std::max(1LL, queryNumber(request, "page", 1));
        const long long size = std::max(1LL, queryNumber(request, "size", 10));
        // An unknown base gives an empty list with a total of 0, not a failure.
        const Json jobs = kag->jobs.value(id, Json::array());
        Json rows = Json::array();
        for (size_t i = size_t((page - 1) * size); i < jobs.size() && rows.size() < size_t(size); ++i)
            rows.push_back(jobs[i]);
        return Reply::envelope(Json{{"data", rows}, {"total", jobs.size()}});
    }));
    server.route("POST", "/im-p/api/v1/kag/job/add", signedIn([kag](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        if (!kag->managementGrants.contains(textOf(body, "kg_uuid")))
            return Reply::failure(1, "管理凭证无效");
        const std::string id = textOf(body, "projectId");
        if (!kag->find(id))
            return Reply::failure(1, "知识库不存在");
        if (textOf(body, "fileUrl").empty())
            return Reply::failure(1, "文件地址不能为空");
        const Json job{{"id", kag->nextJob++}, {"jobName", textOf(body, "jobName")},
            {"gmtCreate", "2025-07-01 10:00:00"}, {"createUser", kKagCreator}, {"status", "RUNNING"}};
        // New jobs go to the end, so they appear on the last page. They stay RUNNING, since no
        // route changes a job's status.
        kag->jobs[id].push_back(job);
        return Reply::envelope(job);
    }));
    server.route("POST", "/im-p/api/v1/kag/job/delete", signedIn([kag](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        if (!kag->managementGrants.contains(textOf(body, "kg_uuid")))
            return Reply::failure(1, "管理凭证无效");
        const std::string jobId = textOf(body, "jobId");
        // The request's base is not consulted, so the lists of all bases are filtered. The loop
        // variable is a reference, which makes the assignment below replace the stored list. An
        // unknown job id still reports success.
        for (Json& jobs : kag->jobs) {
            Json kept = Json::array();
            for (const Json& job : jobs)
                if (textOf(job, "id") != jobId)
                    kept.push_back(job);
            jobs = kept;
        }
        return Reply::envelope(std::nullopt);
    }));
    // The request's content is ignored: the same log is played for any job.
    server.route("POST", "/im-p/api/v1/kag/job/log",
        signedIn([](const RecordedRequest&) { return Reply::stream(logStream(), std::chrono::milliseconds(500)); }));
    // The server is captured by reference and its address is read for each upload, not when the
    // route is registered.
    server.route("POST", "/im-p/api/v1/kag/upload", signedIn([&server](const RecordedRequest& request) {
        const auto parts = parseMultipartForm(request.header("Content-Type"), request.body);
        if (!parts)
            return Reply::failure(1, "上传表单无效");
        QString key;
        bool hasFile = false;
        // The parts may come in any order. `key` has to be a plain field and `file` a real file
        // part; a repeated key overrides the earlier one.
        for (const FormPart& part : *parts) {
            if (part.name == QLatin1String("key") && !part.isFile)
                key = QString::fromUtf8(part.content);
            hasFile = hasFile || (part.name == QLatin1String("file") && part.isFile);
        }
        if (key.isEmpty() || !hasFile)
            return Reply::failure(1, "缺少文件");
        // Only the address is made up; the uploaded content is not stored here. The key a.pdf
        // becomes <base>/kag-files/a.pdf, which a client can pass on as a job's fileUrl.
        return Reply::envelope(Json((server.baseUrl().toString() + QStringLiteral("/kag-files/") + key).toStdString()));
    }));
}

} // namespace

// The handlers share ownership of the service, so it outlives this function, and each installation
// starts from fresh seeds.
void installKag(DevServer& server)
{
    auto kag = std::make_shared<KagService>();
    seedKag(*kag);
    installKagBases(server, kag);
    installKagAnswers(server, kag);
    installKagJobs(server, kag);
}

} // namespace devserver::demo
