// Uploads and file operations of the project panel on the devserver: the socket notice, the
// picture check before any request, the create body and its snack texts, the batch pane, delete,
// rename and activation of one file or a layer, and the back action with the pane open.
#include "knowledge_panel_fixture.h"

#include "components/file_write/chat/components/kg_com/kg_batch_pane.h"
#include "devserver/object_storage.h"
#include "fake_file_dialogs.h"
#include "framework/router.h"

#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

namespace {

using devserver::Reply;
using kg_test::file;

// Drives the project panel through its state object and its batch pane, then checks the requests
// the devserver recorded, the records in kgData and the text the shared Overlay shows. Real files
// are written to a temporary directory that lives as long as the test, and the faked file dialog
// hands out the paths queued in its answers, so a path has to be queued before the pick. Server
// answers must likewise be set before the call that needs them. Requests finish on the event loop,
// so their effects are waited for.
class KgPanelFiles : public KgPanelTest {
protected:
    // The byte count matters to callers, because sizes checked later are the length of what is
    // written here. The file is closed, and so flushed, when `out` leaves scope, before the caller
    // can use the path.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = files.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    void answerCreate(int level)
    {
        // The id is 50 plus the level, so the levels 1, 2 and 3 give the records 51, 52 and 53.
        // Only level 1 comes back active, in line with what the create request asks for.
        server.answer("POST", kg_test::kCreatePath,
            Reply::envelope(Json{{"status", "start"}, {"data", file(50 + level, level, level == 1 ? 1 : 0)}}));
    }

    QTemporaryDir files;
};

TEST_F(KgPanelFiles, UploadsCreateTheFileWithItsLayerAndSnackText)
{
    KgCom* panel = projectPanel();
    KgComState& state = *panel->state();
    const QString path = write(QStringLiteral("a.pdf"), "%PDF");
    auto& dialogs = testing_support::FakeFileDialogs::install();
    const struct {
        int level;
        const char* snack;
        int layer;
    } cases[] = {{1, "“a.pdf”添加到核心知识层成功", 0}, {2, "”a.pdf“添加到专项知识层成功", 1},
        {3, "”a.pdf“添加到支撑知识层成功", 2}};
    // One panel serves the three cases. Level n lands in layer n - 1, so each layer is still empty
    // when its case starts and the wait for a non-empty layer can't be met by an earlier upload.
    for (const auto& c : cases) {
        answerCreate(c.level);
        // Closes the previous case's snackbar, so the message read below belongs to this upload.
        Overlay::instance().closeSnackbar();
        // The number of create requests so far is the index of the next one: 0, 1, then 2. It has
        // to be read before the pick.
        const qsizetype sent = server.requestsTo(kg_test::kCreatePath).size();
        dialogs.answers.push_back({path});
        state.onPickFile(c.level);
        ASSERT_TRUE(testing_support::waitUntil([&] { return !state.kgData[size_t(c.layer)].empty(); }));
        const Json body = server.requestsTo(kg_test::kCreatePath)[sent].json();
        EXPECT_EQ(body["project_id"], "p-1");
        EXPECT_EQ(body["name"], "a.pdf");
        EXPECT_EQ(body["ext"], "pdf");
        // The four bytes of "%PDF".
        EXPECT_EQ(body["size"], 4);
        EXPECT_EQ(body["type"], 1);
        EXPECT_EQ(body["level"], c.level);
        EXPECT_EQ(body["active"], c.level == 1 ? 1 : 0);
        EXPECT_TRUE(body["file"].get<std::string>().find("/tavrix/") != std::string::npos);
        EXPECT_EQ(Overlay::instance().snackbarMessage(), QString::fromUtf8(c.snack));
        // answerCreate puts the status beside the record, not in it, so reading it here shows that
        // the two were merged on arrival.
        EXPECT_EQ(kg_file::status(state.kgData[size_t(c.layer)][0]), QStringLiteral("start"));
    }
}

TEST_F(KgPanelFiles, TooLargePictureAndBadSuffixAreRefusedBeforeAnyRequest)
{
    KgCom* panel = projectPanel();
    KgComState& state = *panel->state();
    const QString wide = files.filePath(QStringLiteral("wide.png"));
    // Only the width is large; a height of 10 keeps the picture quick to make. It must be a real
    // image, because its dimensions are what gets it refused.
    ASSERT_TRUE(QImage(10001, 10, QImage::Format_RGB32).save(wide));
    const QString odd = write(QStringLiteral("notes.to-do"), "x");
    for (const QString& path : {wide, odd}) {
        // Both passes wait for the same text, so the first toast has to go or the second wait
        // would end at once.
        Overlay::instance().dismiss();
        state.createProjectMaterial(QStringLiteral("x"), path, 1, 10);
        ASSERT_TRUE(
            testing_support::waitUntil([] { return Overlay::instance().text() == QStringLiteral("文件上传失败"); }));
    }
    // Neither the upload form nor the create call was asked for, so the refusal comes ahead of the
    // storage step too.
    EXPECT_TRUE(server.requestsTo(devserver::ObjectStorage::kFormPath).isEmpty());
    EXPECT_TRUE(server.requestsTo(kg_test::kCreatePath).isEmpty());
    Router::instance().back(); // the picture-size dialog
}

TEST_F(KgPanelFiles, SocketDownIsToldAndTheUploadGoesOn)
{
    KgCom* panel = projectPanel();
    KgComState& state = *panel->state();
    answerCreate(2);
    const QString path = write(QStringLiteral("b.md"), "# b");
    testing_support::FakeFileDialogs::install().answers.push_back({path});
    WebsocketClient& socket = WebsocketClient::instance();
    // The port is kept because the server has to come back at the same address for the upload to
    // reach it.
    const quint16 port = server.port();
    server.stop();
    // The client learns of the closed connection through the event loop, so the pick must wait
    // until it has noticed.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !socket.isConnected(); }));
    QStringList toasts;
    // Collects each text as it changes, since a later toast may replace the notice before a single
    // read of the Overlay could see it.
    QObject::connect(&Overlay::instance(), &Overlay::changed, &state, [&] { toasts << Overlay::instance().text(); });
    state.onPickFile(2);
    // Nothing is waited for between the pick and this check, so the notice has to be shown within
    // onPickFile itself.
    EXPECT_TRUE(toasts.contains(QStringLiteral("sockect未连接，请检查网络")));
    ASSERT_TRUE(server.listen(port));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !server.requestsTo(kg_test::kCreatePath).isEmpty(); }, 10000));
}

TEST_F(KgPanelFiles, BatchPaneGathersAndSendsAtLevelZero)
{
    KgCom* panel = projectPanel();
    KgComState& state = *panel->state();
    // One answer serves both uploads, so both records carry id 60. The layer is still expected to
    // hold two, which means that adding does not merge records by id.
    server.answer("POST", kg_test::kCreatePath, Reply::envelope(Json{{"status", "start"}, {"data", file(60, 0)}}));
    state.showDragFile();
    ASSERT_NE(panel->batchPane(), nullptr);
    EXPECT_EQ(panel->batchPane()->sendButton()->text(), QStringLiteral("添加(0)"));
    panel->batchPane()->sendButton()->click();
    EXPECT_EQ(toast(), QStringLiteral("请至少选择一个文件"));
    EXPECT_TRUE(state.isShowDragFile);

    const QString one = write(QStringLiteral("one.txt"), "1");
    const QString two = write(QStringLiteral("two.docx"), "22");
    QMimeData mime;
    // The third entry is the directory itself. It is left out of the waiting files, so three
    // dropped addresses give two files.
    mime.setUrls({QUrl::fromLocalFile(one), QUrl::fromLocalFile(two), QUrl::fromLocalFile(files.path())});
    // Entering first makes the pane the drag's target, as a real drag does.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel->batchPane(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel->batchPane(), &drop);
    // sendEvent delivers directly, so the list is filled by the time it returns and no wait is
    // needed.
    ASSERT_EQ(state.dragFiles.size(), 2);
    EXPECT_EQ(state.dragFiles[1].size, 2);
    EXPECT_EQ(panel->batchPane()->sendButton()->text(), QStringLiteral("添加(2)"));

    panel->batchPane()->sendButton()->click();
    // The pane closes and its list empties within the click, before the requests are waited for,
    // so the uploads can't rely on dragFiles afterwards.
    EXPECT_FALSE(state.isShowDragFile);
    EXPECT_TRUE(state.dragFiles.isEmpty());
    ASSERT_TRUE(testing_support::waitUntil([&] { return server.requestsTo(kg_test::kCreatePath).size() == 2; }));
    for (const auto& request : server.requestsTo(kg_test::kCreatePath)) {
        EXPECT_EQ(request.json()["level"], 0);
        EXPECT_EQ(request.json()["active"], 0);
    }
    // Level 0 belongs to the layer at index 3, not to an index of level - 1 as the other levels
    // do.
    ASSERT_TRUE(testing_support::waitUntil([&] { return state.kgData[3].size() == 2; }));

    // Picked files join too; removing the last waiting file closes the pane.
    state.showDragFile();
    testing_support::FakeFileDialogs::install().answers.push_back({one});
    state.addClickFile();
    // A count of 1 also shows that reopening the pane started from an empty list.
    ASSERT_EQ(state.dragFiles.size(), 1);
    state.delMutiFile(0);
    EXPECT_FALSE(state.isShowDragFile);
}

TEST_F(KgPanelFiles, BackClosesTheBatchPaneBeforeThePageOrDialogAroundIt)
{
    const struct {
        const char* where;
        std::function<void(KgCom*)> open;
    } places[] = {
        {"page", [](KgCom* panel) { Router::instance().to([panel] { return panel; }); }},
        {"dialog", [](KgCom* panel) { Router::instance().dialog([panel] { return panel; }); }},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.where);
        const QStringList before = Router::instance().stack();
        // A QPointer, because leaving the page or dialog may delete the panel; the pointer then
        // turns null instead of dangling.
        QPointer<KgCom> panel = KgCom::kgCom(QStringLiteral("p-1"), [] {});
        place.open(panel);
        // Taken before the pane opens. The stack is expected to equal this again while the pane is
        // showing, so the pane is no entry of its own.
        const QStringList opened = Router::instance().stack();
        panel->state()->showDragFile();

        // A dialog over the pane goes first.
        Router::instance().dialog([] { return new QLabel(QStringLiteral("提示")); });
        Router::instance().backAction(); // what Esc does
        EXPECT_EQ(Router::instance().stack(), opened);
        EXPECT_TRUE(panel->state()->isShowDragFile);

        Router::instance().backAction();
        // The second back is used up by the pane: it closes, and the page or dialog around it
        // stays.
        EXPECT_FALSE(panel->state()->isShowDragFile);
        EXPECT_EQ(Router::instance().stack(), opened);

        Router::instance().backAction();
        EXPECT_EQ(Router::instance().stack(), before);
        // Lets work queued by the closed place run before the next one is opened.
        testing_support::deliverQueued();
    }
}

TEST_F(KgPanelFiles, DeleteRenameAndActivation)
{
    answerLoads(Json{{"core", {file(7, 1, 1), file(8, 1, 0, {{"content", "旧正文"}})}}});
    KgCom* panel = projectPanel();
    KgComState& state = *panel->state();
    server.answer("POST", "/im-p/api/v1/project/pkg/del", Reply::envelope(std::nullopt));
    server.answer("POST", "/im-p/api/v1/project/pkg/update_name", Reply::envelope(std::nullopt));
    QString deleted;
    QObject listener;
    // The listener must be in place before the deletion, as the event is heard only while it is
    // sent. Its data is optional, and a missing value becomes an empty string.
    eventBus().on(&listener, [&](const BusModel& m) {
        if (m.name == QStringLiteral("delKgItem"))
            deleted = m.data.value_or(QString());
    });

    // The new name is taken from editFileName, not from an argument. The spaces around it show
    // that it is sent and stored untrimmed.
    state.editFileName = QStringLiteral(" 新名 ");
    EXPECT_TRUE(testing_support::await(state.updateFileName(state.kgData[0][1], 0)));
    // Comparing the dumped text fixes the key order as well as the values. The numeric id 8 goes
    // out as the string "8", and the record's content travels with the new name.
    EXPECT_EQ(server.requestsTo("/im-p/api/v1/project/pkg/update_name")[0].json().dump(),
        R"({"project_p_kg_id":"8","name":" 新名 ","content":"旧正文"})");
    EXPECT_EQ(names(state, 0), (QStringList{"f7.pdf", " 新名 "}));

    // Layer 0, row 1 is record 8, which was inactive and so is switched to 1. Record 7 was already
    // active, so the layer now counts as all selected.
    testing_support::await(state.checkChange(0, 1));
    EXPECT_EQ(server.requestsTo(kg_test::kActivePath)[0].json().dump(), R"({"project_p_kg_ids":["8"],"active":1})");
    EXPECT_TRUE(state.kgDataSelectAll[0]);
    // With the whole layer active, the same call turns it off: both ids go out in list order with
    // active 0.
    testing_support::await(state.selecAllCheckChange(0));
    EXPECT_EQ(server.requestsTo(kg_test::kActivePath)[1].json().dump(), R"({"project_p_kg_ids":["7","8"],"active":0})");
    EXPECT_FALSE(state.kgDataSelectAll[0]);
    EXPECT_EQ(state.kgData[0][0]["active"], 0);

    testing_support::await(state.delFile(state.kgData[0][0], 0));
    EXPECT_EQ(server.requestsTo("/im-p/api/v1/project/pkg/del")[0].json().dump(), R"({"id":"7"})");
    EXPECT_EQ(toast(), QStringLiteral("删除成功"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return state.kgData[0].size() == 1; }));
    // The event's data is JSON text. It names the layer by key and carries the removed record with
    // its numeric id, unlike the request, which sends "7" as a string. Parsing throws on empty
    // text, so an event that never came fails the test here.
    const Json event = Json::parse(deleted.toStdString());
    EXPECT_EQ(event["key"], "core");
    EXPECT_EQ(event["type"], 1);
    EXPECT_EQ(event["item"]["id"], 7);
}

} // namespace
