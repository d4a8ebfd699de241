// The task list, the creation dialog and the log dialog on the demo service: paging, statuses,
// deleting, the creation's checks, upload and body, and the log's steps and end.
#include "kag_fixture.h"

#include "components/common/elided_label.h"
#include "components/load_more/load_more_list.h"
#include "in_sight.h"
#include "pages/project_info/session_list/commpoents/kag_task/add_task_model_box.h"
#include "pages/project_info/session_list/commpoents/kag_task/kag_log_timeline.h"
#include "pages/project_info/session_list/commpoents/kag_task/kag_task_model_box.h"
#include "pages/project_info/session_list/commpoents/kag_task/kag_task_row.h"
#include "pages/project_info/session_list/commpoents/kag_task/logs_model_box.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_grants.h"
#include "requests_sent.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <algorithm>

namespace {

// The tests filter the server's recorded requests by these paths, and some also pass them to
// answer() to replace the demo's reply, so the stub and the check name the same endpoint.
const QString kJobListPath = QStringLiteral("/im-p/api/v1/kag/job/list");
const QString kJobAddPath = QStringLiteral("/im-p/api/v1/kag/job/add");
const QString kJobDeletePath = QStringLiteral("/im-p/api/v1/kag/job/delete");
const QString kUploadPath = QStringLiteral("/im-p/api/v1/kag/upload");
const QString kJobLogPath = QStringLiteral("/im-p/api/v1/kag/job/log");

// Adds the two steps these tests repeat: opening the list, and reading the statuses off its
// widgets rather than off its data.
class KagTaskTest : public KagTest {
protected:
    // The box is not taken from open() but looked up with waitFor, so the result can be null and
    // callers assert before use. The id given here comes back in the list request as "projectId".
    KAGTaskModelBox* openTasks(const QString& baseId = QStringLiteral("101"))
    {
        KAGTaskModelBox::open(baseId);
        return waitFor<KAGTaskModelBox>();
    }

    // Collects the status texts by object name, leaving out labels whose parent was hidden on
    // purpose. isHidden() is false for a row that is merely scrolled out of view, so such rows
    // still count. The order is that of findChildren, so callers count texts and do not index
    // them.
    QStringList statuses(KAGTaskModelBox* box)
    {
        QStringList texts;
        for (auto* label : box->findChildren<QLabel*>(QStringLiteral("kagJobStatus")))
            if (!label->parentWidget()->isHidden())
                texts.append(label->text());
        return texts;
    }
};

} // namespace

// The base has 13 jobs, so the first page brings ten and the second three. Three is fewer than the
// page size, and that ends the list without asking for a third page.
TEST_F(KagTaskTest, PagesOfTenUntilAShortOneWithTheirStatuses)
{
    KAGTaskModelBox* box = openTasks();
    ASSERT_NE(box, nullptr);
    // Waits for loading to end as well as for the rows, so that the scrolling below starts from an
    // idle list.
    ASSERT_TRUE(waitUntil([&] { return box->jobs().size() == 10 && !box->loading(); }));
    QScrollBar* bar = box->list()->verticalScrollBar();
    // Until the rows are laid out the maximum is 0, and scrolling to the end would be no movement
    // at all.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    // Asking for the end twice must still cost one request; the count of two below covers this.
    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitUntil([&] { return box->jobs().size() == 13 && !box->loading(); }));
    testing_support::deliverQueued(); // a fill that the short page still asked for
    // Going to the top first makes the next line a real move: a scroll bar signals nothing when it
    // is set to the value it already has.
    bar->setValue(0);
    bar->setValue(bar->maximum()); // after the short page: nothing more
    testing_support::deliverQueued();
    EXPECT_FALSE(box->loading());
    const auto requests = server.requestsTo(kJobListPath);
    // One request for each page, 10 + 3 jobs; index 1 is therefore the request for page 2.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].query.queryItemValue(QStringLiteral("page")), QStringLiteral("2"));
    EXPECT_EQ(requests[1].query.queryItemValue(QStringLiteral("size")), QStringLiteral("10"));
    EXPECT_EQ(requests[1].query.queryItemValue(QStringLiteral("projectId")), QStringLiteral("101"));
    // The labels are waited for on their own, since the jobs may be in the data before their rows
    // exist.
    ASSERT_TRUE(waitUntil([&] { return statuses(box).size() == 13; }));
    EXPECT_EQ(statuses(box).count(QStringLiteral("执行中")), 3); // jobs 4, 8 and 12
    EXPECT_EQ(statuses(box).count(QStringLiteral("已完成")), 10);
}

// A job deleted before the list was scrolled moves the server's next page up by one: the job that
// moved onto the first page still shows, and none shows twice.
TEST_F(KagTaskTest, AJobDeletedBeforeScrollingHidesNoOther)
{
    KAGTaskModelBox* box = openTasks();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(waitUntil([&] { return box->jobs().size() == 10 && !box->loading(); }));
    // dump() writes a numeric id as bare digits, which toInt() can read. A string id would keep
    // its quotes and turn into 0.
    const auto idOf = [](const Json& job) { return QString::fromStdString(job.at("id").dump()); };
    const int first = idOf(box->jobs()[0]).toInt(); // the base's 13 jobs have ids in a row
    const QString deleted = idOf(box->jobs()[2]);
    // No grant was stored in this test, so the password comes before the confirmation.
    box->delKAGTask(deleted);
    enterPassword(QString::fromLatin1(kManagementPassword));
    ConfirmDialog* confirm = waitFor<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    confirm->confirmButton()->click();
    // With job 3 gone the server's first page holds jobs 1, 2 and 4 to 11, and its second only 12
    // and 13. Job 11 is then in neither the nine rows shown nor page 2, so asking for page 2 alone
    // would lose it.
    ASSERT_TRUE(waitUntil([&] { return box->jobs().size() == 9; }));

    QScrollBar* bar = box->list()->verticalScrollBar();
    // The scroll is repeated inside the condition because rows that arrive raise the maximum, and
    // the old end is then no longer the end.
    ASSERT_TRUE(waitUntil([&] {
        bar->setValue(bar->maximum());
        return box->ended() && !box->loading();
    }));
    QStringList ids;
    for (const Json& job : box->jobs())
        ids.append(idOf(job));
    // Twelve ids are expected: the 13 in a row, less the deleted one.
    QStringList expected;
    for (int n = first; n < first + 13; ++n)
        if (QString::number(n) != deleted)
            expected.append(QString::number(n));
    // Comparing joined text checks order, gaps and repeats at once, and a failure prints both
    // lists whole.
    EXPECT_EQ(ids.join(u' ').toStdString(), expected.join(u' ').toStdString()); // each once, in order
}

TEST_F(KagTaskTest, DeletingRemovesEveryRowWithTheIdAndARefusalForgetsTheGrant)
{
    // The id is the number 7 here, while the deletion below is asked for with the string "7", so
    // the match must not depend on the JSON type. The job between the twins has a string id and no
    // status.
    const Json twin{{"id", 7}, {"jobName", "甲"}, {"status", "RUNNING"}};
    server.answer("GET", kJobListPath,
        devserver::Reply::envelope(Json{{"data", Json::array({twin, Json{{"id", "8"}, {"jobName", "乙"}}, twin})}}));
    KAGTaskModelBox* box = openTasks();
    ASSERT_TRUE(waitUntil([&] { return box->jobs().size() == 3; }));

    // A stored grant skips the password, so the confirmation comes up at once and the server is
    // the one to refuse it.
    kag_grants::setManagementGrant(QStringLiteral("stale-grant"));
    box->delKAGTask(QStringLiteral("7"));
    ConfirmDialog* confirm = waitFor<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    confirm->confirmButton()->click();
    ASSERT_TRUE(received(kJobDeletePath, 1));
    // The refusal empties the stored grant and leaves the rows alone. Had the grant been kept, the
    // next try would send it again instead of asking for the password.
    ASSERT_TRUE(waitUntil([] { return kag_grants::managementGrant().isEmpty(); }));
    EXPECT_EQ(box->jobs().size(), 3);

    box->delKAGTask(QStringLiteral("7"));
    enterPassword(QString::fromLatin1(kManagementPassword));
    confirm = waitFor<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    confirm->confirmButton()->click();
    // One deletion takes both twins: 3 rows less 2 leaves the job with id "8".
    ASSERT_TRUE(waitUntil([&] { return box->jobs().size() == 1; }));
    // The last body is read because the first belongs to the refused try. The id goes out as a
    // string, with the grant that the password has just brought.
    EXPECT_EQ(bodies(kJobDeletePath).last(), (Json{{"jobId", "7"}, {"kg_uuid", kag_grants::managementGrant()}}));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("删除成功"));
}

TEST_F(KagTaskTest, CreatingChecksInOrderUploadsAndAppendsTheJob)
{
    KAGTaskModelBox* box = openTasks();
    ASSERT_TRUE(waitUntil([&] { return box->jobs().size() == 10; }));
    // This grant is in place from the start, yet the checks in the loop stop the creation before
    // it is sent. It first reaches the server in the direct createKAGkg() call after the loop.
    kag_grants::setManagementGrant(QStringLiteral("kag-grant-none"));
    box->addTask();
    AddTaskModelBox* form = waitFor<AddTaskModelBox>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->splitLength()->text(), QStringLiteral("2000"));
    EXPECT_EQ(form->uploadArea()->shownText(), QStringLiteral("拖动文件到此处，或点击上传"));

    // Each entry passes the checks of those before it and fails at the next one: name, then file,
    // then split length. A name of spaces alone counts as missing. Twenty nines are beyond a
    // 64-bit integer, whose largest value has 19 digits when signed, and get the same toast as a
    // blank length.
    const struct {
        const char* name;
        bool withFile;
        const char* split;
        const char* toast;
    } refusals[] = {
        {"   ", false, "", "请输入任务名称"},
        {" 抽取 ", false, "", "请上传文件"},
        {" 抽取 ", true, " ", "请输入分段最大长度"},
        {" 抽取 ", true, "99999999999999999999", "请输入分段最大长度"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.toast);
        form->jobName()->setText(QString::fromUtf8(refusal.name));
        // Only the third entry uploads; the fourth finds the file's URL already set.
        if (refusal.withFile && form->fileUrl().isEmpty()) {
            form->KAGUploadFile(localFile(QStringLiteral("手册:第一版.txt"), "设备运维手册正文"));
            // The flag must be up as soon as the call returns, or the wait below could pass before
            // the upload began.
            EXPECT_TRUE(form->uploading());
            ASSERT_TRUE(waitUntil([&] { return !form->uploading(); }));
        }
        form->splitLength()->setText(QString::fromUtf8(refusal.split));
        // Called directly and not through the button, so no password is asked for and the result
        // can be checked.
        EXPECT_FALSE(await(form->createKAGkg()));
        EXPECT_EQ(Overlay::instance().text(), QString::fromUtf8(refusal.toast));
        // A refused creation must not leave the loading overlay standing.
        EXPECT_NE(Overlay::instance().kind(), Overlay::Kind::Loading);
    }
    EXPECT_TRUE(server.requestsTo(kJobAddPath).isEmpty());
    const auto upload = server.requestsTo(kUploadPath).first();
    EXPECT_EQ(upload.header("Authorization"), QByteArray(devserver::demo::kToken));
    // The colon of the local name is replaced by an underscore, and that same name is sent as the
    // key and shown in the form.
    EXPECT_TRUE(upload.body.contains("name=\"key\"\r\n\r\n手册_第一版.txt"));
    EXPECT_EQ(form->fileName(), QStringLiteral("手册_第一版.txt"));
    EXPECT_EQ(form->uploadArea()->shownText(), QStringLiteral("手册_第一版.txt"));
    EXPECT_EQ(form->percentage(), QStringLiteral("100.00"));

    // The stored grant is refused: forgotten; "保存" then asks for the password first.
    form->splitLength()->setText(QStringLiteral("5000"));
    form->semanticSplit()->setChecked(true);
    EXPECT_FALSE(await(form->createKAGkg()));
    EXPECT_TRUE(kag_grants::managementGrant().isEmpty());
    // The button takes the path with the password, since the refusal above emptied the grant.
    form->findChild<QPushButton*>(QStringLiteral("kagConfirm"))->click();
    enterPassword(QString::fromLatin1(kManagementPassword));
    // Only the first ten of the base's jobs were loaded, so the new one makes 11 and stands last,
    // although the server has more.
    ASSERT_TRUE(waitUntil([&] { return box->jobs().size() == 11; }));
    const Json body = bodies(kJobAddPath).last();
    // The file's URL is copied from the sent body, and only its ending is checked below. The name
    // keeps its outer spaces: the check for a blank name does not alter what is sent.
    EXPECT_EQ(body.dump(),
        Json({{"projectId", "101"}, {"jobName", " 抽取 "}, {"fileUrl", body["fileUrl"]}, {"type", "FILE_EXTRACT"},
                 {"extension",
                     {{"extractConfig",
                          {{"llmType", "DEFAULT"}, {"llmPrompt", ""}, {"autoSchema", true}, {"autoWrite", true}}},
                         {"splitConfig", {{"splitLength", 5000}, {"semanticSplit", true}}}}},
                 {"kg_uuid", kag_grants::managementGrant()}})
            .dump());
    EXPECT_TRUE(body["fileUrl"].get<std::string>().ends_with("/kag-files/手册_第一版.txt"));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("新建成功"));
    EXPECT_EQ(box->jobs().last()["jobName"], " 抽取 ");
    // Waited for, as the dialog may be destroyed only after the new job is in the list.
    ASSERT_TRUE(waitUntil([&] { return window.findChild<AddTaskModelBox*>() == nullptr; }));
}

TEST_F(KagTaskTest, ANewUploadAbortsTheRunningOneAndOfADropTheLastIsUploaded)
{
    AddTaskModelBox form(QStringLiteral("101"), {});
    // The first upload never ends on its own.
    server.answer("POST", kUploadPath, devserver::Reply::stream({}, {}).withKeepOpen());
    form.KAGUploadFile(localFile(QStringLiteral("a.txt")));
    // The first upload must have reached the server, otherwise there would be no running one to
    // abort.
    ASSERT_TRUE(received(kUploadPath, 1));
    devserver::demo::installKag(server); // the demo's upload again
    form.getDragFile({localFile(QStringLiteral("b.txt")), localFile(QStringLiteral("c.txt"))});
    // The drop has only started its upload, so no URL is set yet.
    EXPECT_TRUE(form.fileUrl().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !form.uploading(); }));
    EXPECT_EQ(form.fileName(), QStringLiteral("c.txt"));
    // No upload of "b.txt" follows: none is on its way.
    testing_support::deliverQueued();
    EXPECT_EQ(testing_support::requestsOnTheirWay(form), 0);
    // The two are "a.txt", which was aborted, and "c.txt".
    EXPECT_EQ(server.requestsTo(kUploadPath).size(), 2);
    // A file that cannot be read starts nothing and keeps the form.
    form.KAGUploadFile(storage.filePath(QStringLiteral("missing.txt")));
    EXPECT_FALSE(form.uploading());
    EXPECT_EQ(form.fileName(), QStringLiteral("c.txt"));
}

TEST_F(KagTaskTest, TheLogReplacesItsStepsAndItsEndMarksTheRowFinished)
{
    KAGTaskModelBox* box = openTasks();
    ASSERT_TRUE(waitUntil([&] { return box->jobs().size() == 10; }));
    const QString running = QStringLiteral("5004"); // job 4 of the first base runs
    box->openLog(running);
    LogsModelBox* log = waitFor<LogsModelBox>();
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(received(kJobLogPath, 1));
    EXPECT_EQ(bodies(kJobLogPath).first(), (Json{{"jobId", "5004"}}));
    ASSERT_TRUE(waitUntil([&] { return log->timeline()->steps().size() == 4; }));
    // The row changes only when the log ends, hence the longer limit. Job 4 is at index 3.
    ASSERT_TRUE(waitUntil([&] { return !box->jobs().isEmpty() && box->jobs()[3]["status"] == "FINISH"; }, 10000));
    // A step's earlier state left beside its replacement would fail here.
    for (const auto& step : log->timeline()->steps())
        EXPECT_EQ(step["status"], "FINISH");

    // A log whose task list closed: its "FINISH" is dropped.
    closeTop();
    box->openLog(running);
    // Turns null once the list is destroyed, whereas the plain pointer would dangle.
    QPointer<KAGTaskModelBox> list(box);
    ASSERT_TRUE(received(kJobLogPath, 2));
    LogsModelBox* second = waitFor<LogsModelBox>();
    ASSERT_NE(second, nullptr);
    // Set up before the log closes, so that the signal of the aborted stream is not missed.
    QSignalSpy dropped(&server, &devserver::DevServer::streamDropped);
    closeTop(); // the log closes: its stream is aborted
    ASSERT_TRUE(waitUntil([&] { return dropped.count() == 1; }));
    closeTop(); // the list closes
    ASSERT_TRUE(waitUntil([&] { return list.isNull(); }));
}

// On a narrow window every row lies inside the list, its delete button in reach and its line of
// facts wrapped rather than cut; a long name ends in an ellipsis.
TEST_F(KagTaskTest, RowsFitTheListOnANarrowWindow)
{
    // One name is short and one too long for the window, so both outcomes of the name check below
    // can occur.
    server.answer("GET", kJobListPath,
        devserver::Reply::envelope(Json{{"data",
            Json::array({Json{{"id", 1}, {"jobName", "抽取任务1"}, {"gmtCreate", "2025-06-11 09:30:00"},
                             {"createUser", "林晓"}, {"status", "RUNNING"}},
                Json{{"id", 2}, {"jobName", "园区能耗数据接入方案第二版含分项计量与人工补录的抽取任务"},
                    {"gmtCreate", "2025-06-12 09:30:00"}, {"createUser", "林晓"}}})}}));
    // Resized before the dialog opens, so that its first layout already has the narrow width.
    window.resize(420, 700);
    KAGTaskModelBox* box = openTasks();
    ASSERT_TRUE(waitUntil([&] { return box->findChildren<KagTaskRow*>().size() == 2; }));
    // The rows are laid out once the list gave them its width: each delete button stands past its name.
    ASSERT_TRUE(waitUntil([&] {
        const QList<KagTaskRow*> rows = box->findChildren<KagTaskRow*>();
        return std::all_of(rows.cbegin(), rows.cend(), [](const KagTaskRow* row) {
            // A button that no layout has placed yet still sits at x 0.
            const auto* remove = row->findChild<QWidget*>(QStringLiteral("kagJobDelete"));
            return remove && remove->x() > 0;
        });
    }));
    testing_support::settleLayouts();
    QWidget* viewport = box->list()->viewport();
    EXPECT_TRUE(testing_support::wholeInSight(box, &window)) << testing_support::describeIn(box, &window).toStdString();
    for (KagTaskRow* row : box->findChildren<KagTaskRow*>()) {
        auto* name = row->findChild<ElidedLabel*>(QStringLiteral("kagJobName"));
        ASSERT_NE(name, nullptr);
        SCOPED_TRACE(name->text().toStdString());
        // Either the whole name shows, or the cut one ends in the single character U+2026, not in
        // three dots.
        EXPECT_TRUE(name->shownText() == name->text() || name->shownText().endsWith(QChar(0x2026)));
        // QRect::right() is left + width - 1, so the last column inside the viewport is its width
        // less one.
        EXPECT_LE(testing_support::rectIn(row, viewport).right(), viewport->width() - 1)
            << testing_support::describeIn(row, viewport).toStdString();
        for (QWidget* part : row->findChildren<QWidget*>()) {
            EXPECT_TRUE(testing_support::wholeInSight(part, viewport))
                << testing_support::describeIn(part, viewport).toStdString();
            if (auto* label = qobject_cast<QLabel*>(part); label && !label->text().isEmpty()) {
                // A label narrower than its size hint would have its text cut.
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            }
        }
    }
}
