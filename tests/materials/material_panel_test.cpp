// The material panel on the demo server: the rows by content type, the upload through the IM
// service, adding a record to a layer (also with the socket down), deleting, the section switch
// and what closing the panel forgets.
#include "materials_fixture.h"

#include "components/chat/layer_dialog.h"
#include "components/chat/message_list.h"
#include "components/eic/chat/eic_chat_view.h"
#include "components/eic/chat/eic_chat_view_controller.h"
#include "im_fixture.h"
#include "pages/project_info/session_list/commpoents/project_kg/material_list.h"
#include "pages/project_info/session_list/commpoents/project_kg/project_kg_md_controller.h"
#include "pages/project_info/session_list/commpoents/project_kg/project_notice_md_page.h"
#include "widgets/chat/chat_file_view.h"
#include "widgets/chat/text/chat_text.h"

#include "requests_sent.h"

#include <QRadioButton>

namespace {

// Drives the material panel through its buttons and its controller, then compares the request
// bodies the server received with the rows, the overlay text and the bus messages. Most tests
// start from openPanel, which waits for the demo library's four records. Adding to a layer depends
// on the application WebSocket, so one test waits for it to open and another takes it away. The
// panel's controller outlives the panel, whereas the stored grants do not, and the section test
// deletes and reopens the panel to show both.
const QString kLibraryPath = QStringLiteral("/im-p/api/v1/project/kg");
const QString kCreatePath = QStringLiteral("/im-p/api/v1/project/kg/create");
const QString kLayerPath = QStringLiteral("/im-p/api/v1/project/p/save_file_to_pkg");
const QString kDeletePath = QStringLiteral("/im-p/api/v1/project/kg/del");

class MaterialPanelTest : public MaterialsTest {
protected:
    // Waits for exactly four records, so it suits only the unchanged demo library; a test with its
    // own answer has to build the panel itself. Only the data is awaited here, not the row
    // widgets. The caller deletes the panel.
    ProjectNoticeMdPage* openPanel(const QString& project = QStringLiteral("3106"))
    {
        auto* panel = new ProjectNoticeMdPage(project, &window);
        panel->resize(600, 700);
        panel->show();
        EXPECT_TRUE(waitUntil([&] { return panel->controller().materialList.size() == 4; }));
        return panel;
    }
};

} // namespace

TEST_F(MaterialPanelTest, LoadsTheWholeLibraryAndShowsTextFileAndEmptyRows)
{
    ProjectNoticeMdPage* panel = openPanel();
    // The huge page size is how the panel gets the whole library with a single request for page 1.
    const QUrlQuery query = server.requestsTo(kLibraryPath).first().query;
    EXPECT_EQ(query.queryItemValue(QStringLiteral("project_id")), QStringLiteral("3106"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("page")), QStringLiteral("1"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("size")), QStringLiteral("999999"));

    // Rows follow the data, so they need a wait of their own before their contents are counted.
    ASSERT_TRUE(waitUntil([&] { return panel->findChildren<QWidget*>(QStringLiteral("materialRow")).size() == 4; }));
    const auto texts = panel->findChildren<velmora_common::ChatText*>();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.first()->plainText(), QStringLiteral("园区二期扩建预计 2025 年底完工。"));
    const auto files = panel->findChildren<velmora_common::ChatFileView*>();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.first()->nameLabel()->text(), QStringLiteral("园区能耗月报.txt"));
    // The picture message and the unreadable record are empty rows without controls.
    EXPECT_EQ(panel->findChildren<QPushButton*>(QStringLiteral("addToLayer")).size(), 2);
    EXPECT_EQ(panel->findChildren<QPushButton*>(QStringLiteral("deleteMaterial")).size(), 2);
    delete panel;
}

TEST_F(MaterialPanelTest, UploadsThroughTheImServiceAndStoresAFileRecord)
{
    im_fixture::resetCore();
    ProjectNoticeMdPage* panel = openPanel();
    // No answer is queued for the file dialog, so this click ends as a cancelled choice.
    // Delivering queued events and counting the requests under way comes first; otherwise an empty
    // request list could just mean that one had not arrived yet.
    panel->findChild<QPushButton*>(QStringLiteral("uploadMaterial"))->click();
    testing_support::deliverQueued();
    EXPECT_EQ(testing_support::requestsOnTheirWay(), 0);
    EXPECT_TRUE(server.requestsTo(kCreatePath).isEmpty()); // cancelled: nothing sent

    chooseFile(QStringLiteral("会议纪要.txt"));
    panel->findChild<QPushButton*>(QStringLiteral("uploadMaterial"))->click();
    ASSERT_TRUE(received(kCreatePath, 1));
    const Json body = bodies(kCreatePath).first();
    EXPECT_EQ(body["project_id"], "3106");
    // The record's type is the text "105", whereas the contentType inside the message is the
    // number 105.
    EXPECT_EQ(body["type"], "105");
    // The content is itself JSON stored as text, so it needs a second parse before its fields can
    // be read.
    const Json message = Json::parse(body["content"].get<std::string>());
    EXPECT_EQ(message["contentType"], 105);
    EXPECT_EQ(message["fileElem"]["fileName"], "会议纪要.txt");
    EXPECT_TRUE(message["fileElem"]["sourceUrl"].get<std::string>().starts_with("file://"));
    ASSERT_TRUE(waitUntil([&] { return panel->controller().materialList.size() == 5; }));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("添加成功"));
    delete panel;
}

TEST_F(MaterialPanelTest, EachLayerSendsItsLevelAndActiveFlagAndLeavesTheRowsAlone)
{
    ProjectNoticeMdPage* panel = openPanel();
    // Adding needs an open socket; without this wait the first try could run into the reconnect
    // countdown that the next test provokes.
    ASSERT_TRUE(waitUntil([] { return WebsocketClient::instance().isOpen(); }));
    // Subscribed before the first adding, because the recorder only gets messages sent after its
    // construction.
    BusRecorder added(QStringLiteral("addKgByContent"));
    // A copy of the second record, the file with id 7002, so it stays valid whatever happens to
    // the list.
    const ProjectKgModel record = panel->controller().materialList.at(1);

    // Through the dialog: the second option.
    panel->findChildren<QPushButton*>(QStringLiteral("addToLayer")).at(1)->click();
    LayerDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = window.findChild<LayerDialog*>()) != nullptr; }));
    // Picks the second option and emits the dialog's signal by hand with the level it reports,
    // which should be 2.
    dialog->findChildren<QRadioButton*>().at(1)->click();
    emit dialog->confirmed(dialog->level());
    // Waiting for this request before the direct calls fixes its place as the first of the three
    // bodies.
    ASSERT_TRUE(received(kLayerPath, 1));

    // Only level 1 is sent as active: level 1 gives 1, level 3 gives 0, and level 2 from the
    // dialog gives 0 as well.
    const struct {
        int level;
        int active;
    } layerCases[] = {{1, 1}, {3, 0}};
    // Each call is awaited before the next one starts, so the bodies arrive in the order of the
    // table.
    for (const auto& layer : layerCases)
        EXPECT_TRUE(testing_support::await(panel->controller().addToProjectKg(record, layer.level)));
    const QList<Json> sent = bodies(kLayerPath);
    ASSERT_EQ(sent.size(), 3);
    // Pairs of level and active flag, the dialog's request first.
    const int expected[][2] = {{2, 0}, {1, 1}, {3, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sent[i]["project_id"], "3106");
        EXPECT_EQ(sent[i]["project_kg_id"], "7002");
        EXPECT_EQ(sent[i]["level"], expected[i][0]);
        EXPECT_EQ(sent[i]["active"], expected[i][1]);
    }
    // The bus messages get their own wait, one for each adding. Their data is JSON text that
    // carries the file's name.
    ASSERT_TRUE(waitUntil([&] { return added.data.size() == 3; }));
    EXPECT_EQ(Json::parse(added.data.first().toStdString())["name"], "园区能耗月报.txt");
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("添加成功"));
    EXPECT_EQ(panel->controller().materialList.size(), 4);
    delete panel;
}

TEST_F(MaterialPanelTest, WithTheSocketDownAddingCountsItsTriesAndSendsNothing)
{
    ProjectNoticeMdPage* panel = openPanel();
    // The panel and the record are fetched while the demo server is still in use, since openPanel
    // needs its four records.
    const ProjectKgModel record = panel->controller().materialList.at(0);
    // The address changes before the socket is reset, so the new socket can only try the dead one.
    // The server object itself keeps running, which makes its empty request list below meaningful.
    ServerAddress::set(*ServerAddress::parse(QStringLiteral("http://127.0.0.1:1")));
    WebsocketClient::resetForTests(fastSocket());
    // The overlay shows just its latest text, so each change is collected to find both the first
    // and the fifteenth try. The panel is the connection's context: deleting it disconnects the
    // lambda before this local list goes away.
    QStringList shown;
    QObject::connect(&Overlay::instance(), &Overlay::changed, panel, [&] { shown << Overlay::instance().text(); });
    // The short check intervals from fastSocket let all fifteen tries end within the ten seconds
    // allowed here.
    EXPECT_FALSE(testing_support::await(panel->controller().addToProjectKg(record, 1), 10000));
    EXPECT_TRUE(shown.contains(QStringLiteral("socket未连接，正在尝试连接(1/15)")));
    EXPECT_TRUE(shown.contains(QStringLiteral("socket未连接，正在尝试连接(15/15)")));
    EXPECT_TRUE(server.requestsTo(kLayerPath).isEmpty());
    delete panel;
}

TEST_F(MaterialPanelTest, DeleteAsksThenSendsTheGrantAndRemovesEveryRowWithTheId)
{
    ProjectNoticeMdPage* panel = openPanel();
    ProjectKgMdController& controller = panel->controller();
    // With the duplicate there are five rows. Deleting by id has to take both 7001 rows, which
    // leaves 5 - 2 = 3.
    controller.materialList.append(controller.materialList.first()); // two rows with id 7001
    controller.update();

    controller.delProjectKgList(QStringLiteral("7001"));
    QPushButton* cancel = confirmButton(false);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(
        window.findChild<ConfirmDialog*>()->findChildren<QLabel*>().last()->text(), QStringLiteral("确认删除吗？"));
    cancel->click();
    // Lets anything the cancel button may have queued run first, so that the empty request list
    // really shows that nothing was sent.
    testing_support::deliverQueued();
    EXPECT_EQ(testing_support::requestsOnTheirWay(), 0);
    EXPECT_TRUE(server.requestsTo(kDeletePath).isEmpty());
    EXPECT_EQ(controller.materialList.size(), 5);

    // The grant is read from storage under this key and travels as "kg_uuid" beside the record's
    // id.
    Global::setStorageStrModel(QStringLiteral("kg_uuid"), "grant-1");
    controller.delProjectKgList(QStringLiteral("7001"));
    confirmButton(true)->click();
    ASSERT_TRUE(waitUntil([&] { return controller.materialList.size() == 3; }));
    EXPECT_EQ(bodies(kDeletePath).first(), (Json{{"id", "7001"}, {"kg_uuid", "grant-1"}}));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("删除成功"));
    delete panel;
}

TEST_F(MaterialPanelTest, SectionsSwitchAndClosingForgetsTheGrantsButKeepsTheController)
{
    ProjectNoticeMdPage* panel = openPanel();
    ProjectKgMdController* controller = &panel->controller();
    // The number of loads so far is the baseline for two checks: opening the external section adds
    // none, and the two clicks on section1 add two.
    const int loads = int(server.requestsTo(kLibraryPath).size());
    panel->findChild<QPushButton*>(QStringLiteral("section3"))->click();
    EXPECT_EQ(controller->pageType, ProjectKgMdController::kExternalPage);
    EXPECT_FALSE(panel->materialList()->isVisible());
    // The section is the external-information chat with the project's conversation from the demo.
    auto* eic = panel->findChild<EICChatView*>();
    ASSERT_NE(eic, nullptr);
    // Waits for all three cards, so that index 2, the last message, can be read afterwards.
    ASSERT_TRUE(waitUntil([&] { return eic->messageList()->cardCount() == 3; }));
    EXPECT_EQ(eic->controller()->engine().messages().at(2)["id"], "400004");
    EXPECT_EQ(eic->chip()->text(), QStringLiteral("外部信息收集 ⌄"));
    EXPECT_TRUE(waitUntil([&] { return !eic->controller()->projectInfo.name.isEmpty(); }));
    EXPECT_EQ(server.requestsTo(kLibraryPath).size(), loads);
    panel->findChild<QPushButton*>(QStringLiteral("section1"))->click();
    panel->findChild<QPushButton*>(QStringLiteral("section1"))->click();
    ASSERT_TRUE(received(kLibraryPath, loads + 2)); // chosen while chosen reloads too
    // Leaves the external section chosen before the panel is closed, for the check after
    // reopening.
    controller->pageTypeChange(ProjectKgMdController::kExternalPage);

    // Both grants are filled in just before closing, so finding them empty afterwards must be the
    // work of the closing.
    Global::setStorageStrModel(QStringLiteral("kg_uuid"), "grant-1");
    Global::setStorageStrModel(QStringLiteral("kg_project_uuids"), "{\"b1\":\"g\"}");
    delete panel;
    // Removed after the panel, because the panel's chat view works with this controller.
    Registry::instance().remove<EICChatViewController>();
    EXPECT_EQ(Global::getStorageStrModel(QStringLiteral("kg_uuid")), QString());
    // The grants by project go back to an empty JSON object, not to empty text.
    EXPECT_EQ(Global::getStorageStrModel(QStringLiteral("kg_project_uuids")), QStringLiteral("{}"));
    EXPECT_FALSE(LoacalStorage::instance().getJSON(QStringLiteral("kg_uuid")).has_value()); // never on disk

    ProjectNoticeMdPage* reopened = openPanel();
    // The same address proves that the controller belongs to no single panel; this is also why the
    // pointer could be kept across the delete.
    EXPECT_EQ(&reopened->controller(), controller);
    EXPECT_EQ(controller->pageType, ProjectKgMdController::kExternalPage); // as last left
    EXPECT_NE(reopened->findChild<EICChatView*>(), nullptr);
    delete reopened;
    Registry::instance().remove<EICChatViewController>();
}

TEST_F(MaterialPanelTest, AThousandRecordsBuildOnlyTheirFirstRows)
{
    Json records = Json::array();
    // Each record carries its message as JSON text inside "content", in the shape the panel has to
    // parse for a text row.
    const std::string text = Json{{"contentType", 101}, {"textElem", {{"content", "资料"}}}}.dump();
    for (int i = 0; i < 1000; ++i)
        records.push_back(Json{{"id", std::to_string(i)}, {"type", "101"}, {"content", text}});
    // Set before the panel is created, since opening it starts the load. openPanel is no use here
    // because it waits for four records.
    server.answer("GET", kLibraryPath, devserver::Reply::envelope(Json{{"data", records}, {"total", 1000}}));
    auto* panel = new ProjectNoticeMdPage(QStringLiteral("3106"), &window);
    panel->resize(600, 700);
    panel->show();
    ASSERT_TRUE(waitUntil([&] { return panel->controller().materialList.size() == 1000; }));
    // At most two batches of widgets may exist after loading, while rowCount still reports all
    // 1000 records.
    EXPECT_LE(panel->materialList()->builtRows(), 2 * MaterialList::kBatch);
    EXPECT_EQ(panel->materialList()->rowCount(), 1000);
    delete panel;
}
