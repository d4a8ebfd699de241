/*
 * Opens chat pages against the test IM core and checks what their controllers put in the message
 * model. A message stored with receive before the page opens comes back as history; one sent
 * afterwards arrives live and passes the controller's filter. Answers come asynchronously, so a
 * test first waits for a row count, a title or historyLoaded and then compares the texts. The
 * numbered texts make a gap, a duplicate or a wrong order show up in one list comparison.
 */
#include "ai_chat_fixture.h"

#include <QSignalSpy>

namespace {

// Counting starts at 1 and goes from oldest to newest, so of 45 texts m45 is the newest and index
// i holds m(i+1).
Json numberedTexts(int count, const std::string& projectId)
{
    Json list = Json::array();
    for (int i = 1; i <= count; ++i)
        list.push_back(AiChatTest::text("m" + std::to_string(i), projectId));
    return list;
}

// The inner data is dumped to a string because the custom element carries JSON as text. The
// project is p7, the same as the chats that receive it, so a signal that stays out of the list is
// left out for its type and not for its project.
Json callSignal(int customType)
{
    const Json data{{"customType", customType}, {"data", Json::object()}};
    return {{"contentType", 110}, {"customElem", {{"data", data.dump()}, {"extension", ""}, {"description", ""}}},
        {"ex", Json{{"projectID", "p7"}}.dump()}};
}

// Both ends are included: numbered(26, 45) has 20 entries, one full page.
QStringList numbered(int from, int to)
{
    QStringList list;
    for (int i = from; i <= to; ++i)
        list.append(QStringLiteral("m%1").arg(i));
    return list;
}

// 45 messages make two full pages and a short one: m26 to m45 on opening, then m6 to m25, then m1
// to m5.
TEST_F(AiChatTest, HistoryComesTwentyAtATimeOldestFirstWithoutSkipsOrDuplicates)
{
    receiveMany("p7-peer", numberedTexts(45, "p7"));
    ChatCom* page = openChat(singleChat("p7-peer", "p7"), {{"projectId", "p7"}});
    AiChatController* controller = page->controller();
    ASSERT_TRUE(waitUntil([&] { return controller->messageList.rowCount() == 20; }));
    EXPECT_EQ(texts(*controller), numbered(26, 45));
    // The rows can be in the model before the list has finished its load, so hasMore is read after
    // the load is over. Waiting also keeps the loads below apart from the opening one.
    ASSERT_TRUE(waitUntil([&] { return !page->list()->loadPending(); }));
    EXPECT_TRUE(page->list()->hasMore());

    // A second load asked while one runs waits for it: the next page arrives once.
    auto first = controller->onScrollToBottomLoad();
    // Started before the first is awaited, so the two overlap.
    auto second = controller->onScrollToBottomLoad();
    EXPECT_TRUE(await(std::move(first)));
    EXPECT_TRUE(await(std::move(second)));
    // 40 rows, from two pages. Had the second call fetched a page of its own, m1 to m5 would be
    // here as well.
    EXPECT_EQ(texts(*controller), numbered(6, 45));

    // The result tells whether older messages may remain, not whether rows were added: this call
    // brings the last five and still returns false. Asking once more past the end adds nothing.
    EXPECT_FALSE(await(controller->onScrollToBottomLoad()));
    EXPECT_EQ(texts(*controller), numbered(1, 45));
    EXPECT_FALSE(await(controller->onScrollToBottomLoad()));
    EXPECT_EQ(controller->messageList.rowCount(), 45);
}

TEST_F(AiChatTest, CallSignalsNeverShowAndAShortPageLosesNothing)
{
    // With nothing but signals stored, the load has to finish with an empty list instead of
    // staying pending for rows that will not come.
    receiveMany("signals", Json::array({callSignal(201), callSignal(202), callSignal(204)}));
    ChatCom* onlySignals = openChat(singleChat("signals", "p7"), {{"projectId", "p7"}});
    ASSERT_TRUE(waitUntil([&] { return !onlySignals->list()->loadPending(); }));
    EXPECT_EQ(onlySignals->controller()->messageList.rowCount(), 0);
    EXPECT_FALSE(await(onlySignals->controller()->onScrollToBottomLoad()));

    // 25 messages whose newest 20 hold one call signal: the 19 others, then the 5 oldest.
    Json messages = numberedTexts(25, "p7");
    // Index 22 is m23, which lies in the newest page (m6 to m25), so 19 of its 20 messages can be
    // shown.
    messages[22] = callSignal(201);
    receiveMany("mixed", messages);
    Router::instance().back();
    ChatCom* page = openChat(singleChat("mixed", "p7"), {{"projectId", "p7"}});
    AiChatController* controller = page->controller();
    // The first load ends once the page asked after the short one has merged in.
    QSignalSpy loaded(controller, &AiChatController::historyLoaded);
    ASSERT_TRUE(waitUntil([&] { return controller->messageList.rowCount() == 19; }));
    ASSERT_TRUE(waitUntil([&] { return !loaded.isEmpty(); }));
    QStringList newest = numbered(6, 25);
    // The signal took the place of m23, so that text must be missing from the expected rows as
    // well.
    newest.removeAll(QStringLiteral("m23"));
    EXPECT_EQ(texts(*controller), newest);
    EXPECT_FALSE(await(controller->onScrollToBottomLoad()));
    // 5 older texts and the 19 shown before: the filtered row neither shifted the start of the
    // next page nor cost a message.
    EXPECT_EQ(texts(*controller), numbered(1, 5) + newest);
}

// A chat shorter than a page shows its rows as soon as the first page is in, without the loading
// spinner above them (the rows would move up when it goes); the page asked for after it (older
// messages the first may have missed) comes later and merges in.
TEST_F(AiChatTest, AShortChatShowsItsRowsBeforeTheNextPageIsIn)
{
    receiveMany("short", numberedTexts(5, "p7"));
    ChatCom* page = openChat(singleChat("short", "p7"), {{"projectId", "p7"}});
    AiChatController* controller = page->controller();
    QSignalSpy loaded(controller, &AiChatController::historyLoaded);
    struct Seen {
        bool loadEnded;
        bool spinner;
    };
    // Empty until rows have come, so the wait below can tell "not looked yet" from a recorded
    // false.
    std::optional<Seen> seen;
    // Looked at right after the rows came, before any answer posted later can be handled; nothing
    // of it outlives the test.
    QObject watch;
    QObject::connect(&controller->messageList, &QAbstractItemModel::rowsInserted, &watch, [&] {
        QMetaObject::invokeMethod(
            &watch,
            [&] {
                // The first look counts. A later insertion must not overwrite it with the state
                // after the load has ended.
                if (!seen)
                    seen = Seen{!loaded.isEmpty(), page->list()->hasMore()};
            },
            Qt::QueuedConnection);
    });
    ASSERT_TRUE(waitUntil([&] { return seen.has_value(); }));
    EXPECT_FALSE(seen->loadEnded);
    EXPECT_FALSE(seen->spinner);
    ASSERT_TRUE(waitUntil([&] { return !loaded.isEmpty(); }));
    // The signal's argument is false here: five messages do not fill a page, and nothing older
    // follows.
    EXPECT_FALSE(loaded.first().first().toBool());
    EXPECT_EQ(texts(*controller), numbered(1, 5));
}

TEST_F(AiChatTest, OnlyMessagesOfTheOpenChatAndItsProjectAreShownOnce)
{
    receive("peer", text("history", "p7"));
    ChatCom* page = openChat(singleChat("peer", "p7"), {{"projectId", "p7"}});
    AiChatController* controller = page->controller();
    ASSERT_TRUE(waitUntil([&] { return controller->messageList.rowCount() == 1; }));

    struct Incoming {
        const char* label;
        Json message;
        std::string sender;
        bool shown;
    };
    // The helper's valid ex is overwritten with text that does not parse; such a message must be
    // dropped without upsetting those after it.
    Json notJson = text("non-json");
    notJson["ex"] = "not json";
    // Sender and project both fit the open chat, so the content type is what keeps this one out.
    Json typing{{"contentType", 113}, {"ex", Json{{"projectID", "p7"}}.dump()}};
    const std::vector<Incoming> cases{
        {"own project", text("ours", "p7"), "peer", true},
        {"no project", text("none"), "peer", false},
        {"other project", text("other", "p8"), "peer", false},
        {"ex not JSON", notJson, "peer", false},
        {"another sender", text("stranger", "p7"), "stranger", false},
        {"typing", typing, "peer", false},
    };
    for (const Incoming& incoming : cases)
        receive(incoming.sender, incoming.message);
    // A rejected message leaves nothing to wait for. This accepted one is sent after them, and
    // once it shows, the earlier ones have had their turn.
    receive("peer", text("last", "p7"));
    ASSERT_TRUE(waitUntil([&] { return texts(*controller).contains("last"); }));
    EXPECT_EQ(texts(*controller), QStringList({"history", "ours", "last"}));

    // The same message again is not added twice.
    const Message again = controller->messageList.message(0);
    // Handing the handler a message the list already holds stands for a repeated delivery; the
    // count stays at 3.
    controller->onRecvNewMessage(again);
    EXPECT_EQ(controller->messageList.rowCount(), 3);
}

// An empty projectId switches the project comparison off: "a" carries p7, "b" carries no project,
// and both are shown.
TEST_F(AiChatTest, WithoutAProjectEverySingleMessageOfThePeerShows)
{
    ChatCom* page = openChat(singleChat("friend"), {{"projectId", ""}, {"page", "is_friend"}});
    AiChatController* controller = page->controller();
    receive("friend", text("a", "p7"));
    receive("friend", text("b"));
    ASSERT_TRUE(waitUntil([&] { return controller->messageList.rowCount() == 2; }));
}

TEST_F(AiChatTest, GroupMessagesGoByGroupAndTheTitleCountsMembers)
{
    const std::string members[] = {"g1", "g2", "g3", "g4", "g5", "g6"};
    // The signed-in user and the six others make the 7 expected in the title.
    Json ids = Json::array({user.toStdString()});
    for (const auto& member : members)
        ids.push_back(member);
    im_fixture::control({{"command", "addGroup"}, {"groupID", "dev-team"}, {"groupName", "研发组"},
        {"ownerUserID", "g1"}, {"memberUserIDs", ids}});
    im_fixture::control({{"command", "addGroup"}, {"groupID", "other-team"}, {"groupName", "别的组"},
        {"ownerUserID", "g1"}, {"memberUserIDs", ids}});
    receive("g1", text("before"), "dev-team");
    const ConversationInfo group
        = await(Velmora::iMManager().conversationManager.getOneConversation(3, "dev-team", {}));
    ChatCom* page = openChat(group, {{"projectId", "p7"}});
    AiChatController* controller = page->controller();
    ASSERT_TRUE(waitUntil([&] { return page->titleLabel()->text() == QStringLiteral("研发组(7)"); }))
        << page->titleLabel()->text().toStdString() << " (the controller's: " << controller->title().toStdString()
        << ")";
    // Both groups have the same members, so the group ID alone separates the two messages. It is
    // sent first, so that "here" showing up means this one has been handled too. The texts carry
    // no project although the page was opened with p7: group messages are not filtered by it.
    receive("g2", text("elsewhere"), "other-team");
    receive("g2", text("here"), "dev-team");
    ASSERT_TRUE(waitUntil([&] { return texts(*controller).contains("here"); }));
    EXPECT_EQ(texts(*controller), QStringList({"before", "here"}));
}

// The peer's name arrives after the page opened with the bare id: the title takes the name.
TEST_F(AiChatTest, ANameThatArrivesLaterReplacesTheIdInTheTitle)
{
    ChatCom* page = entered(openChat(singleChat(QStringLiteral("late-peer"), QStringLiteral("3106"))));
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("late-peer"));
    im_fixture::control({{"command", "addUser"}, {"userID", "late-peer"}, {"nickname", "赵敏"}});
    receive("late-peer", text("你好", "3106"));
    ASSERT_TRUE(waitUntil([&] { return page->titleLabel()->text() == QStringLiteral("赵敏"); }))
        << page->titleLabel()->text().toStdString();
    EXPECT_EQ(page->controller()->chatName(), QStringLiteral("赵敏"));
}

TEST_F(AiChatTest, ScrolledAwayMessagesWaitAndJoinOnceAtTheNewestEnd)
{
    ChatCom* page = openChat(singleChat("scroll", "p7"), {{"projectId", "p7"}});
    AiChatController* controller = page->controller();
    // The opening page of history is in first: a message stored before its answer would be in it.
    QSignalSpy opened(controller, &AiChatController::historyLoaded);
    ASSERT_TRUE(waitUntil([&] { return opened.count() == 1; }));
    // Tells the controller that the view is 120 away from the newest end, which an empty list
    // could not be scrolled to. From here on, arriving messages go to newMessageCache and not to
    // the model.
    controller->scrollOffset = [] { return std::optional<int>(120); };
    const Json arrived = receive("scroll", text("while away", "p7"));
    ASSERT_TRUE(waitUntil([&] { return controller->newMessageCache.size() == 1; }));
    EXPECT_EQ(controller->messageList.rowCount(), 0);
    // The same message delivered again while it waits must not be cached twice, or it would join
    // the list twice.
    controller->onRecvNewMessage(Message::fromJson(arrived));
    EXPECT_EQ(controller->newMessageCache.size(), 1);

    // Reaching the newest end moves the waiting messages into the model and empties the cache; the
    // second call then finds nothing to add.
    controller->onScrollToTop();
    EXPECT_EQ(texts(*controller), QStringList({"while away"}));
    EXPECT_TRUE(controller->newMessageCache.isEmpty());
    controller->onScrollToTop();
    EXPECT_EQ(controller->messageList.rowCount(), 1);
}

TEST_F(AiChatTest, ARevokedMessageBecomesARevokeNotice)
{
    Json message = text("oops", "p7");
    // The test sets the ID itself so that the revoke command can name the message; the user's ID
    // at its end keeps it apart from those of other users.
    message["clientMsgID"] = "revoke-me-" + user.toStdString();
    receive("revoker", message);
    ChatCom* page = openChat(singleChat("revoker", "p7"), {{"projectId", "p7"}});
    AiChatController* controller = page->controller();
    ASSERT_TRUE(waitUntil([&] { return controller->messageList.rowCount() == 1; }));
    im_fixture::control({{"command", "revokeMessage"}, {"clientMsgID", message["clientMsgID"]}});
    // The row is kept and its content type changes to 2101, so the list still has a message at
    // index 0 to read the notice from.
    ASSERT_TRUE(waitUntil([&] { return controller->messageList.message(0).contentType == 2101; }));
    // The detail is JSON held as text and has to be parsed before its fields can be compared.
    const Json detail = Json::parse(controller->messageList.message(0).notificationElem->detail->toStdString());
    EXPECT_EQ(detail["clientMsgID"], message["clientMsgID"]);
    EXPECT_EQ(detail["revokerID"], "revoker");
}

TEST_F(AiChatTest, SyncEndReloadsFromTheNewest)
{
    receiveMany("sync", numberedTexts(3, "p7"));
    ChatCom* page = openChat(singleChat("sync", "p7"), {{"projectId", "p7"}});
    AiChatController* controller = page->controller();
    // The open's load ends once the page after its short first one merged in.
    QSignalSpy loaded(controller, &AiChatController::historyLoaded);
    ASSERT_TRUE(waitUntil([&] { return !loaded.isEmpty() && controller->messageList.rowCount() == 3; }));
    // One row is taken out of the model while the core still has it. Without this the list would
    // look the same before and after the sync, and the wait could pass with no reload.
    controller->messageList.remove(controller->messageList.message(0).clientMsgID.value_or(QString()));
    im->imSdkStatusSubject.add(IMSdkStatus::syncStart);
    im->imSdkStatusSubject.add(IMSdkStatus::syncEnded);
    ASSERT_TRUE(waitUntil([&] { return !controller->reloadAfterSync && controller->messageList.rowCount() == 3; }));
    EXPECT_EQ(texts(*controller), numbered(1, 3));
}

TEST_F(AiChatTest, ReadMarksOnlyForUnreadAdminOnOpenAndExitLeavesMultiSelectFirst)
{
    receive("admin", text("系统通知"));
    ConversationInfo admin = singleChat("admin");
    // With nothing unread, the wait for zero below would pass without a read mark having been
    // made.
    ASSERT_GT(admin.unreadCount, 0);
    openChat(admin);
    ASSERT_TRUE(waitUntil([&] { return singleChat("admin").unreadCount == 0; }));

    receive("reader", text("unread", "p7"));
    ConversationInfo reader = singleChat("reader", "p7");
    ChatCom* page = openChat(reader, {{"projectId", "p7"}});
    // Opening an ordinary chat leaves its unread count as it was, unlike the admin chat above.
    EXPECT_EQ(singleChat("reader", "p7").unreadCount, reader.unreadCount);
    // With a count of 0 there is nothing to mark, and markMsgRead answers false.
    reader.unreadCount = 0;
    page->controller()->conversationInfo = reader;
    EXPECT_FALSE(await(page->controller()->markMsgRead()));

    AiChatController* controller = page->controller();
    ASSERT_TRUE(waitUntil([&] { return controller->messageList.rowCount() == 1; }));
    controller->openMultiSelMode(controller->messageList.message(0));
    const auto openChats = [] { return Router::instance().stack().count(QStringLiteral("/ai_chat")); };
    // The first exit just ends multi-select and returns false with the page still open. The second
    // closes the page: the stack goes from 2 chats to 1, the admin chat below it.
    EXPECT_FALSE(await(controller->exit()));
    EXPECT_FALSE(controller->multiSelMode());
    EXPECT_EQ(openChats(), 2);
    EXPECT_TRUE(await(controller->exit()));
    EXPECT_EQ(openChats(), 1);
}

} // namespace
