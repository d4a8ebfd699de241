// The project panel's state on the devserver: the start loads, in-progress records first, hidden
// records, select-all after a load, the capacity toast, live processing events, additions from
// other views and the automatic filter.
#include "knowledge_panel_fixture.h"

namespace {

using devserver::Reply;
using kg_test::file;

// Feeds a panel's state prepared server answers and named events, then compares its layers, its
// flags and the requests it sent. The panel loads its data when it is created, so answerLoads has
// to come before projectPanel. Events are passed as JSON text through fire, and their effects may
// be queued: a test that expects a change waits for it, while one that expects nothing first runs
// the queue. Several panels can listen to the same events, which is why some request counts grow
// by two.
TEST_F(KgPanelTest, StartLoadsInProgressFirstAndHidesWhatIsNotAFile)
{
    // Of the three entries only "a" may show: "b" has type 2 and "c" has level 4, which no layer
    // takes. The "x" status inside the first record must give way to the "start" beside it.
    const Json thread{{"a", {{"status", "start"}, {"data", file(1, 1, 1, {{"status", "x"}})}}},
        {"b", {{"status", "start"}, {"data", file(2, 1, 0, {{"type", 2}})}}},
        {"c", {{"status", "start"}, {"data", file(3, 4)}}}};
    // Record 12 has level 1 but stands under a key that is not a layer, and it appears nowhere.
    // Listed records are placed by their key, not by their level.
    answerLoads(Json{{"core", {file(10, 1, 1)}}, {"special", {file(11, 2, 0)}}, {"other", {file(12, 1)}}}, thread);
    KgCom* panel = projectPanel();
    KgComState& state = *panel->state();

    // Creating the panel sends each of the four loads exactly once.
    for (const char* path : {kg_test::kThreadPath, kg_test::kListPath, kg_test::kUsagePath, kg_test::kInfoPath})
        EXPECT_EQ(server.requestsTo(path).size(), 1) << path;
    EXPECT_EQ(server.requestsTo(kg_test::kThreadPath)[0].query.queryItemValue("project_id"), QStringLiteral("p-1"));
    EXPECT_EQ(server.requestsTo(kg_test::kInfoPath)[0].query.queryItemValue("id"), QStringLiteral("p-1"));
    // Record 1 comes from the thread answer and record 10 from the list; the one in progress goes
    // first.
    EXPECT_EQ(names(state, 0), (QStringList{"f1.pdf", "f10.pdf"}));
    EXPECT_EQ(kg_file::status(state.kgData[0][0]), QStringLiteral("start"));
    EXPECT_EQ(names(state, 1), (QStringList{"f11.pdf"}));
    EXPECT_TRUE(state.kgData[2].empty());
    // A layer with an inactive record is not all selected; an empty layer is.
    EXPECT_EQ(state.kgDataSelectAll, (std::array<bool, 4>{true, false, true, true}));
    EXPECT_GE(changes, 1);
}

TEST_F(KgPanelTest, CapacityToastOnlyWhenActiveExceedsTheConversationLimit)
{
    // The limit itself is still allowed: 4 of 4 is silent and 5 of 4 warns. A limit of 0 is
    // compared like any other, so 2 active files exceed it while 0 do not.
    const struct {
        int active;
        int limit;
        bool toast;
    } cases[] = {{5, 4, true}, {4, 4, false}, {0, 0, false}, {2, 0, true}};
    for (const auto& c : cases) {
        // The second case expects silence right after one that warned, so the old toast must be
        // gone.
        Overlay::instance().dismiss();
        answerLoads(Json::object(), Json::object(),
            Json{{"num", 1}, {"total", 9}, {"chat_total", c.limit}, {"active_num", c.active}});
        KgCom* panel = projectPanel();
        ASSERT_TRUE(testing_support::waitUntil([&] { return panel->state()->materialUsed.active_num == c.active; }));
        EXPECT_EQ(toast() == QStringLiteral("已超过知识库正常容量，请选择使用超长文本模型"), c.toast)
            << c.active << "/" << c.limit;
    }
}

TEST_F(KgPanelTest, LiveEventsReplaceTheirRecordInPlaceAndRefreshUsage)
{
    answerLoads(Json{{"core", {file(1, 1, 1), file(2, 1, 0, {{"status", "start"}})}}});
    KgCom* panel = projectPanel();
    KgComState& state = *panel->state();
    const auto usageLoads = [&] { return server.requestsTo(kg_test::kUsagePath).size(); };
    // The start load has already asked for usage once, so later counts are measured from here.
    const qsizetype before = usageLoads();

    // Each of these records breaks one condition: another project, type 2, or an id the panel does
    // not hold. The fourth event below has a fitting record but a different event name.
    const Json other = file(2, 1, 0, {{"project_id", "p-2"}, {"status", "start"}});
    const Json typeTwo = file(2, 1, 0, {{"type", 2}});
    const Json unknown = file(9, 1, 0, {{"thread_id", "t-none"}});
    QSignalSpy redraws(&state, &KgComState::changed); // a usage refresh redraws first
    for (const auto& [event, record] : {std::pair{"thread_project_kg", other}, std::pair{"thread_project_kg", typeTwo},
             std::pair{"thread_project_kg", unknown}, std::pair{"thread_chat", file(2, 1)}})
        fire("onAnyKgCom", jsonText(Json{{"event", event}, {"data", {{"status", "success"}, {"data", record}}}}));
    // Runs what is queued first, so that an unchanged state means the events were ignored and not
    // merely still pending.
    testing_support::deliverQueued();
    EXPECT_EQ(kg_file::status(state.kgData[0][1]), QStringLiteral("start"));
    EXPECT_EQ(redraws.count(), 0);
    EXPECT_EQ(usageLoads(), before);

    QSignalSpy rows(&state, &KgComState::recordChanged);
    // The extra field is absent from the loaded record, so finding it afterwards shows that the
    // new record's fields arrive whole, not just name and status.
    const Json done = file(2, 1, 0, {{"name", "处理完成.pdf"}, {"extra", 1}});
    fire("onAnyKgCom",
        jsonText(Json{{"event", "thread_file_to_pkg"}, {"data", {{"status", "success"}, {"data", done}}}}));
    ASSERT_TRUE(testing_support::waitUntil([&] { return usageLoads() == before + 1; }));
    EXPECT_EQ(names(state, 0), (QStringList{"f1.pdf", "处理完成.pdf"}));
    EXPECT_EQ(state.kgData[0][1]["extra"], 1);
    EXPECT_EQ(kg_file::status(state.kgData[0][1]), QStringLiteral("success"));
    // One signal for one record; its second argument is the row, 1 here.
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows[0][1].toInt(), 1);
}

TEST_F(KgPanelTest, AdditionsFromOtherViewsCountOnlyForTheOwner)
{
    KgCom* panel = projectPanel();
    KgComState& state = *panel->state();
    // The two records to be refused go first and the fitting one last, so once f7 has appeared the
    // others have had their turn. One belongs to project p-2, the other has type 2.
    fire("addKgByContent", jsonText(Json{{"status", "start"}, {"data", file(5, 2, 0, {{"project_id", "p-2"}})}}));
    fire("addKgByContent", jsonText(Json{{"status", "start"}, {"data", file(6, 2, 0, {{"type", 2}})}}));
    fire("addKgByContent", jsonText(Json{{"status", "start"}, {"data", file(7, 2)}}));
    testing_support::deliverQueued();
    EXPECT_EQ(names(state, 1), (QStringList{"f7.pdf"}));
    EXPECT_EQ(kg_file::status(state.kgData[1][0]), QStringLiteral("start"));
}

TEST_F(KgPanelTest, FilterSwitchClearsEveryPanelOnceAndEndActivatesExactlyTheChosen)
{
    // The ids 7 and "7" differ only in JSON type, which the choice at the end has to tell apart.
    answerLoads(Json{{"core", {file(7, 1, 1), file("7", 1, 0), file(8, 1, 1)}}});
    KgCom* first = projectPanel();
    KgCom* second = projectPanel();
    QStringList heard;
    QObject listener;
    eventBus().on(&listener, [&](const BusModel& m) {
        // The name is optional; it is dereferenced only after it has matched one of the two texts,
        // so it holds a value there.
        if (m.name == QStringLiteral("cancelAllKgSelect") || m.name == QStringLiteral("autoFilterChange"))
            heard << *m.name + QLatin1Char(' ') + m.data.value_or(QString());
    });

    // The argument is the value being left: passing 0 sends auto_filter 1.
    EXPECT_TRUE(testing_support::await(first->state()->autoFilterChange(0)));
    // Both panels answer the cancel event with their own request, hence two, while the switch
    // itself is sent once, by the panel that was used.
    ASSERT_TRUE(testing_support::waitUntil([&] { return server.requestsTo(kg_test::kCancelPath).size() == 2; }));
    const auto prompts = server.requestsTo(kg_test::kPromptPath);
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_EQ(prompts[0].json().dump(), R"({"project_id":"p-1","auto_filter":1})");
    EXPECT_EQ(server.requestsTo(kg_test::kCancelPath)[0].json().dump(), R"({"project_id":"p-1"})");
    // The order matters: selections are cancelled with the old value 0 before the new value 1 is
    // announced.
    EXPECT_EQ(heard, (QStringList{"cancelAllKgSelect 0", "autoFilterChange 1"}));
    // The second panel takes the new value from the event, without a prompt request of its own.
    ASSERT_TRUE(testing_support::waitUntil([&] { return second->state()->projectInfo.auto_filter == 1; }));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !kg_file::isActive(second->state()->kgData[0][0]); }));
    EXPECT_EQ(toast(), QStringLiteral("操作成功"));

    fire("startAutoFilter", QStringLiteral("start"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return first->state()->isAutoFiltering; }));
    EXPECT_EQ(toast(), QStringLiteral("知识库开始自动筛选..."));
    fire("endAutoFilter", QStringLiteral("[7]"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !first->state()->isAutoFiltering; }));
    // A reference, so the check after the second end event reads the layer as it stands then.
    const auto& core = first->state()->kgData[0];
    EXPECT_EQ(core[0]["active"], 1); // id 7
    EXPECT_EQ(core[1]["active"], 0); // id "7": another JSON type
    EXPECT_EQ(core[2]["active"], 0);
    // One request from switching on, plus one from each of the two panels when the filter ends: 1
    // + 2 = 3. The empty choice below adds two more and makes 5.
    ASSERT_TRUE(testing_support::waitUntil([&] { return server.requestsTo(kg_test::kPromptPath).size() == 3; }));
    EXPECT_EQ(server.requestsTo(kg_test::kPromptPath)[1].json()["auto_filter"], 0);

    // An empty choice keeps the activations but still switches the filter off.
    fire("endAutoFilter", QStringLiteral("[]"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return server.requestsTo(kg_test::kPromptPath).size() == 5; }));
    EXPECT_EQ(core[0]["active"], 1);
}

} // namespace
