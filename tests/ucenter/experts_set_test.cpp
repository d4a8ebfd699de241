// The expert pages: the first query and paging, adding then page 1 alone (a stale load dropped),
// the save bodies of experts and outline experts, questions bound by position, deleting, the
// socket routing with the "failed" dialog, and my experts with the installation's grant.
#include "ucenter_fixture.h"

#include "components/file_write/chat/components/kg_com/kg_com.h"
#include "components/file_write/chat/components/kg_com/kg_com_state.h"
#include "devserver/demo/session.h"
#include "pages/ucenter/experts_set/experts_set_logic.h"
#include "pages/ucenter/experts_set/experts_set_page.h"
#include "pages/ucenter/my_experts/my_experts_logic.h"
#include "utils/dialogs/confirm_dialog.h"
#include "utils/event_bus.h"

#include "requests_sent.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {

// Runs the expert pages against the server over both HTTP and the socket. A page is opened through
// openExperts, which returns once cards show; the tests then work through its buttons or its logic
// and compare the recorded requests with the logic's list. Frames go from the server's socket
// through the page's router to the event bus, where a listener writes down what was forwarded. The
// grant is the demo server's own value, and the tests expect it in the bodies that change experts,
// not in the list query.
const QString kExpertList = QStringLiteral("/im-p/api/v1/expert/list");
const QString kGrant = QLatin1String(devserver::demo::kPowerUuid);

} // namespace

// Shares the ways into the pages and the readers of recorded requests. Several helpers return null
// or false instead of failing, so the test itself has to assert their results.
class ExpertsTest : public UcenterTest {
protected:
    // Waits for the first card, so the server must have at least one expert to list. Returns null
    // when the window, the page or the cards fail to come.
    template <typename Page> Page* openExperts(const char* route, const RouteArguments& arguments)
    {
        if (!openMainWindow())
            return nullptr;
        Router::instance().toNamed(QLatin1String(route), arguments);
        auto* page = currentPage<Page>();
        if (!page || !testing_support::waitUntil([page] { return !page->cards().isEmpty(); }))
            return nullptr;
        return page;
    }

    ExpertsSetPage* openExpertsSet()
    {
        return openExperts<ExpertsSetPage>("/experts_set", {{QStringLiteral("power_uuid"), kGrant}});
    }

    // The `page` values in the order of the requests, so one comparison checks how many loads were
    // made and in which sequence.
    QStringList listPages(const QString& path = kExpertList) const
    {
        QStringList pages;
        for (const auto& request : server.requestsTo(path))
            pages << request.query.queryItemValue(QStringLiteral("page"));
        return pages;
    }

    // The body of the newest request to `path`. At least one must have arrived, so callers first
    // wait for an effect of the request.
    Json lastBody(const char* path) const { return server.requestsTo(QLatin1String(path)).back().json(); }

    // Sends the frames, then one more; once the client has that one, it has handled the frames
    // before it (the channel keeps their order) and the bus has delivered what they fired.
    void sendAndSettle(const QList<std::pair<QString, Json>>& frames)
    {
        QObject context;
        bool last = false;
        // The listener is in place before anything is sent, so the closing frame cannot be missed.
        // It writes to the local `last`, which is why it is bound to `context` and not to an
        // object that outlives this function.
        WebsocketClient::instance().onAny(
            &context, [&](const QString& event, const Json&) { last = last || event == QStringLiteral("last"); });
        for (const auto& [event, frame] : frames)
            server.socket().send(event, frame);
        server.socket().send(QStringLiteral("last"), Json::object());
        EXPECT_TRUE(testing_support::waitUntil([&] { return last; }));
        testing_support::deliverQueued();
    }

    // Setting the bar to its maximum is what makes the page ask for more. A false result means
    // that no room to scroll appeared in time.
    static bool scrollToEnd(ExpertsPage* page)
    {
        page->list()->setFixedHeight(200); // shorter than ten cards
        QScrollBar* bar = page->list()->verticalScrollBar();
        // Once the new cards are laid out, the end is further down.
        if (!testing_support::waitUntil([bar] { return bar->maximum() > bar->value(); }))
            return false;
        bar->setValue(bar->maximum());
        return true;
    }

    static QString nameOf(const ExpertsLogic::Record& record)
    {
        return QString::fromStdString(record->value("name", std::string()));
    }
};

TEST_F(ExpertsTest, TheFirstQueryAsksForPageOneAndEachEndOfTheListForTheNextPage)
{
    ExpertsSetPage* page = openExpertsSet();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(server.requestsTo(kExpertList).size(), 1u);
    // The first load sends an empty name filter and asks for page 1 with ten experts.
    EXPECT_EQ(server.requestsTo(kExpertList).front().query.toString(), QStringLiteral("name=&page=1&pageSize=10"));
    EXPECT_FALSE(server.requestsTo(kExpertList).front().query.hasQueryItem(QStringLiteral("power_uuid")));
    EXPECT_EQ(page->cards().size(), 10);

    // The demo list has 24 experts: 10 on opening, then 10 + 10 = 20, 20 + 4 = 24, and an empty
    // page 4 that leaves 24.
    const struct {
        int cards;
    } pages[] = {{20}, {24}, {24}}; // the last page asked beyond the end adds nothing
    for (const auto& p : pages) {
        const auto asked = server.requestsTo(kExpertList).size();
        ASSERT_TRUE(scrollToEnd(page));
        ASSERT_TRUE(testing_support::waitUntil([&] { return server.requestsTo(kExpertList).size() == asked + 1; }));
        ASSERT_TRUE(testing_support::waitUntil([&] { return page->cards().size() == p.cards; }));
    }
    EXPECT_EQ(listPages(), (QStringList{"1", "2", "3", "4"}));
}

TEST_F(ExpertsTest, AddingPostsTheDefaultExpertThenLoadsPageOneAloneDroppingAStaleLoad)
{
    ExpertsSetPage* page = openExpertsSet();
    ASSERT_NE(page, nullptr);
    // Page 2 answers late: its reply arrives after the list was emptied and reloaded.
    const auto demoList = server.requestsTo(kExpertList).size();
    ASSERT_EQ(demoList, 1u);
    const Json pageTwo = Json{{"list", Json::array({Json{{"id", "stale"}, {"name", "旧的第二页"}}})}};
    // Replaces the list from here on: page 2 comes as a delayed stream, and any other page answers
    // at once with the single expert n1.
    server.route("GET", kExpertList, [&](const devserver::RecordedRequest& request) {
        if (request.query.queryItemValue(QStringLiteral("page")) == QStringLiteral("2"))
            return devserver::Reply::stream(
                {QByteArray::fromStdString(Json{{"code", 0}, {"msg", "ok"}, {"data", pageTwo}}.dump())},
                std::chrono::milliseconds(300));
        return devserver::Reply::envelope(Json{{"list", Json::array({Json{{"id", "n1"}, {"name", "专家名称"}}})}});
    });
    // Starts the load of page 2; the click follows at once, while that load is still out.
    ASSERT_TRUE(scrollToEnd(page));
    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("添加中..."));
    ASSERT_TRUE(testing_support::waitUntil([&] { return listPages().size() == 3; }));
    EXPECT_EQ(lastBody("/im-p/api/v1/expert/add").dump(),
        R"({"name":"专家名称","recommend":["专家提问"],"prompt":"","ext":"","desc":"开场白","power_uuid":"demo-power-3c9e1a"})");
    // Adding starts the paging over: after pages 1 and 2 comes 1 again, not 3.
    EXPECT_EQ(listPages(), (QStringList{"1", "2", "1"}));
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->cards().size() == 1; }));
    ASSERT_TRUE(testing_support::requestsAnswered()); // the late page 2 has arrived
    // One expert and not two: the late page 2 must not be appended to the list that was loaded
    // after it was asked for.
    ASSERT_EQ(page->logic()->experts().size(), 1u);
    EXPECT_EQ(nameOf(page->logic()->experts()[0]), QStringLiteral("专家名称"));
}

TEST_F(ExpertsTest, QuestionsAreBoundByPositionAndTheSaveSendsTheKeysInOrder)
{
    ExpertsSetPage* page = openExpertsSet();
    ASSERT_NE(page, nullptr);
    ExpertsLogic* logic = page->logic();
    // Kept from before the edit, so the expected body can take its id, prompt and description from
    // here.
    const ExpertsLogic::Record record = logic->experts()[1];
    QTest::mouseClick(page->cards()[1]->findChild<QToolButton*>(QStringLiteral("expertEdit")), Qt::LeftButton);
    ASSERT_TRUE(Router::instance().isDialogOpen());
    // The expert comes with two questions; three more make five, the number at which the add
    // button goes away.
    EXPECT_EQ(window.findChildren<QLineEdit*>(QStringLiteral("expertQuestion")).size(), 2);
    for (int added = 0; added < 3; ++added)
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("addQuestion")), Qt::LeftButton);
    // Widgets given to deleteLater stay children until this event is delivered, and findChild
    // would still find the old button.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(logic->questions.size(), 5);
    EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("addQuestion")), nullptr); // five: no add button

    // Two new questions numbered 1 and 2; the first removed, one added: both read 2.
    logic->questions.clear();
    // The questions live in the logic's list and in the copy being edited, so both are emptied
    // before starting anew.
    logic->editCopy["recommend"] = Json::array();
    logic->addExpertRecommend();
    logic->addExpertRecommend();
    logic->delExpertRecommend(0);
    logic->addExpertRecommend();
    // A new question takes the list's length plus one as its number: adding gives 1 and 2,
    // removing the first leaves [2], and the next is 1 + 1 = 2 again. Equal texts are therefore
    // normal, and a question cannot be identified by its text.
    EXPECT_EQ(logic->questions, (QStringList{"推荐问题2", "推荐问题2"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto rows = window.findChildren<QLineEdit*>(QStringLiteral("expertQuestion"));
    ASSERT_EQ(rows.size(), 2);
    // Typing into the second of two equal rows must change only the second entry, which works only
    // when rows are bound by position.
    QTest::keyClicks(rows[1], QStringLiteral("?"));
    EXPECT_EQ(logic->questions, (QStringList{"推荐问题2", "推荐问题2?"}));

    auto* name = window.findChild<QLineEdit*>(QStringLiteral("expertName"));
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Atlas"));
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("editExpertSave")), Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitUntil([] { return !Router::instance().isDialogOpen(); }));
    const Json body = lastBody("/im-p/api/v1/expert/update");
    // Dumped text is compared, so the order of the keys counts as well as their values.
    EXPECT_EQ(body.dump(),
        Json({{"expert_id", record->at("id")}, {"name", "Atlas"}, {"prompt", record->at("prompt")}, {"ext", ""},
                 {"desc", record->at("desc")}, {"recommend", Json::array({"推荐问题2", "推荐问题2?"})},
                 {"power_uuid", kGrant.toStdString()}})
            .dump());
    // The list shows the new name after the save, in the same place as before.
    EXPECT_EQ(nameOf(logic->experts()[1]), QStringLiteral("Atlas"));
}

TEST_F(ExpertsTest, OutlineExpertsSaveWithoutQuestionsAndDeletingAsksFirst)
{
    auto* page = openExperts<OutlineExpertsSetPage>("/outline_experts_set", {{QStringLiteral("power_uuid"), kGrant}});
    ASSERT_NE(page, nullptr);
    ExpertsLogic* logic = page->logic();
    const ExpertsLogic::Record record = logic->experts()[0];
    QTest::mouseClick(page->cards()[0]->findChild<QToolButton*>(QStringLiteral("expertEdit")), Qt::LeftButton);
    // Outline experts have no description field, yet the body below still sends the stored
    // description back unchanged; "recommend" is left out altogether.
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("expertDesc")), nullptr);
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("expertName"))->placeholderText(),
        QStringLiteral("请输入大纲专家名称"));
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("editExpertSave")), Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitUntil([] { return !Router::instance().isDialogOpen(); }));
    EXPECT_EQ(lastBody("/im-p/api/v1/outline_expert/update").dump(),
        Json({{"expert_id", record->at("id")}, {"name", record->at("name")}, {"prompt", record->at("prompt")},
                 {"ext", ""}, {"desc", record->at("desc")}, {"power_uuid", kGrant.toStdString()}})
            .dump());
    // Clears away the closed edit dialog before the next one is looked up among the window's
    // children.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const auto before = logic->experts().size();
    // This click only opens the question. The expert leaves the list after the confirm button has
    // been clicked and the server has answered.
    QTest::mouseClick(page->cards()[0]->findChild<QToolButton*>(QStringLiteral("expertDelete")), Qt::LeftButton);
    auto* confirm = window.findChild<ConfirmDialog*>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_NE(confirm->findChild<QLabel*>(), nullptr);
    QTest::mouseClick(confirm->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitUntil([&] { return logic->experts().size() == before - 1; }));
    // The ids go out as an array even when a single expert is deleted.
    EXPECT_EQ(lastBody("/im-p/api/v1/outline_expert/delete").dump(),
        Json({{"expert_ids", Json::array({record->at("id")})}, {"power_uuid", kGrant.toStdString()}}).dump());
    EXPECT_FALSE(Router::instance().isDialogOpen());
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("删除成功"));
}

TEST_F(ExpertsTest, TheRouterForwardsFramesOfTheEditedExpertAndShowsFailures)
{
    ExpertsSetPage* page = openExpertsSet();
    ASSERT_NE(page, nullptr);
    ExpertsLogic* logic = page->logic();
    const QString id = QString::fromStdString(logic->experts()[2]->at("id").get<std::string>());
    QTest::mouseClick(page->cards()[2]->findChild<QToolButton*>(QStringLiteral("expertKnowledge")), Qt::LeftButton);
    ASSERT_TRUE(Router::instance().isDialogOpen());
    // The expert face of the knowledge panel, for this expert.
    auto* knowledge = window.findChild<KgCom*>();
    ASSERT_NE(knowledge, nullptr);
    EXPECT_EQ(knowledge->state()->settings.owner, KgComSettings::Owner::Expert);
    EXPECT_EQ(knowledge->state()->ownerId, id);
    // Closes only the panel. The expert stays the edited one, so its frames are still forwarded
    // below with no dialog open.
    Router::instance().back();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QObject listener;
    QStringList heard;
    // Changes of the connection come at their own times and would mix with the forwarded frames,
    // so they are left out.
    eventBus().on(&listener, [&](const BusModel& m) {
        if (m.name != QStringLiteral("changeSocketConnectStatus"))
            heard << *m.name + QLatin1Char(' ') + m.data.value_or(QString());
    });
    ASSERT_TRUE(testing_support::waitUntil([] { return WebsocketClient::instance().isOpen(); }));
    // The type decides where a frame goes: 1 to onAnyKgCom, wrapped together with its event name,
    // and 2 to onAnyInput, as it came.
    const Json ofExpert{{"data", {{"expert_id", id.toStdString()}, {"type", 1}}}};
    const Json asInput{{"data", {{"expert_id", id.toStdString()}, {"type", 2}}}};
    const Json other{{"data", {{"expert_id", "someone-else"}, {"type", 1}}}};
    const Json outlineKey{{"data", {{"outline_expert_id", id.toStdString()}, {"type", 1}}}};
    QList<std::pair<QString, Json>> frames;
    for (const Json& frame : {other, outlineKey, ofExpert, asInput})
        frames.append({QStringLiteral("thread_project_kg"), frame});
    sendAndSettle(frames);
    // Four frames were sent and two are heard. The one for another expert is dropped, and so is
    // the one that carries the id under the outline key, which does not count on this page.
    EXPECT_EQ(heard,
        (QStringList{QStringLiteral("onAnyKgCom ")
                + QString::fromStdString(Json{{"event", "thread_project_kg"}, {"data", ofExpert}}.dump()),
            QStringLiteral("onAnyInput ") + QString::fromStdString(asInput.dump())}));

    // A failure about any expert: the dialog, with "未知错误" when it carries no message.
    for (const auto& [frame, text] :
        {std::pair(Json{{"status", "failed"}, {"data", {{"message", "解析失败"}}}}, "解析失败"),
            std::pair(Json{{"status", "failed"}, {"data", Json::object()}}, "未知错误")}) {
        // These frames name no expert at all, and the dialog must open all the same.
        server.socket().send(QStringLiteral("thread_file_to_pkg"), frame);
        ASSERT_TRUE(testing_support::waitUntil([] { return Router::instance().isDialogOpen(); }));
        auto* dialog = window.findChild<ConfirmDialog*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("知道了"));
        // The dialog only informs, so it has a single button and nothing to cancel.
        EXPECT_EQ(dialog->cancelButton(), nullptr);
        EXPECT_NE(dialog->findChild<QLabel*>(), nullptr);
        EXPECT_EQ(dialog->findChildren<QLabel*>().constLast()->text(), QString::fromUtf8(text));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        EXPECT_FALSE(Router::instance().isDialogOpen());
        // Without this the next round could find the dialog of the first round and read its
        // message.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Closed: no router left.
    Router::instance().back();
    ASSERT_TRUE(onRoute("/app_main"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    heard.clear();
    // The same frame was forwarded while the page was open. sendAndSettle returns only after the
    // client has handled it, so an empty list really means that nobody forwarded it.
    sendAndSettle({{QStringLiteral("thread_project_kg"), ofExpert}});
    EXPECT_TRUE(heard.isEmpty());
}

TEST_F(ExpertsTest, MyExpertsUseTheConfiguredGrantIgnoreRouteArgumentsAndAreNotReinstalled)
{
    ASSERT_TRUE(LoacalStorage::instance().init(storagePath()));
    // This page takes its grant from the storage, so it must be written before the page opens. The
    // route argument carries a different value to show that it has no effect.
    Global::setStorageStrModel(kMyExpertsGrantKey, kGrant.toStdString());
    auto* page = openExperts<MyExpertsPage>("/my_experts", {{QStringLiteral("power_uuid"), QStringLiteral("ignored")}});
    ASSERT_NE(page, nullptr);
    // isVisibleTo asks whether the button itself is hidden within the page, whether or not the
    // page is on screen.
    ASSERT_TRUE(page->addButton()->isVisibleTo(page));
    ExpertsLogic* logic = page->logic();
    // Called on the logic directly, so no confirmation is asked for here.
    EXPECT_TRUE(testing_support::await(logic->delExpert(logic->experts()[0])));
    EXPECT_EQ(lastBody("/im-p/api/v1/expert/delete").at("power_uuid"), kGrant.toStdString());

    // Reconnected: the connected hook does not install this page's router again.
    logic->startKnowledge(logic->experts()[0]);
    // startKnowledge has made this expert the edited one; the frame below takes its id from there,
    // as the router forwards only frames of that expert.
    QObject listener;
    int heard = 0;
    // Adds 1 for each frame forwarded to the panel, so the total tells whether the router was at
    // work.
    eventBus().on(&listener, [&](const BusModel& m) { heard += m.name == QStringLiteral("onAnyKgCom"); });
    const Json frame{{"data", {{"expert_id", logic->editedExpertId.toStdString()}, {"type", 1}}}};
    ASSERT_TRUE(testing_support::waitUntil([] { return WebsocketClient::instance().isOpen(); }));
    server.socket().send(QStringLiteral("thread_project_kg"), frame);
    ASSERT_TRUE(testing_support::waitUntil([&] { return heard == 1; }));
    // Drops the connection. The next frame has to wait until the client is open again and the
    // server counts a socket, or it would reach nobody.
    WebsocketClient::instance().reset();
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return WebsocketClient::instance().isOpen() && server.socket().openCount() >= 1; }));
    sendAndSettle({{QStringLiteral("thread_project_kg"), frame}});
    // Still the 1 from before the reconnect; a router installed again would have made it 2.
    EXPECT_EQ(heard, 1);
}

TEST_F(ExpertsTest, MyExpertsWithoutAConfiguredGrantListReadOnlyAndWriteNothing)
{
    // No grant is stored in this test, and the experts must be listed nonetheless.
    auto* page = openExperts<MyExpertsPage>("/my_experts", {});
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->addButton()->isVisibleTo(page));
    EXPECT_EQ(page->cards()[0]->findChild<QToolButton*>(QStringLiteral("expertEdit")), nullptr);
    EXPECT_EQ(page->cards()[0]->findChild<QToolButton*>(QStringLiteral("expertDelete")), nullptr);
    // The buttons are missing, so the logic is called directly: it has to refuse by itself.
    // Deleting reports false, and neither call sends a request.
    testing_support::await(page->logic()->addExpert());
    EXPECT_FALSE(testing_support::await(page->logic()->delExpert(page->logic()->experts()[0])));
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/im-p/api/v1/expert/add")).empty());
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/im-p/api/v1/expert/delete")).empty());
}
