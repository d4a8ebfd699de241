/*
 * Opens whole chat pages in the test window and checks what a user would see and click: the first
 * frame, read-only and closed chats, the panel of dropped files, custom rows and the AI button.
 * Conversations, groups and messages are set up in the test IM core before a page opens, and
 * buttons are pressed through the widgets themselves. What depends on the core's answers is waited
 * for, while the effects of a click in the drag panel are checked at once.
 */
#include "ai_chat_fixture.h"
#include "components/ai_chat2/ai_chat_controller.h"
#include "components/ai_chat2/ai_chat_view.h"
#include "first_paint.h"
#include "manual_timers.h"
#include "pages/ai_chat/ai_chat_panel_slot.h"
#include "pages/ai_chat/chat_message_item.h"
#include "pages/ai_chat/drag_panel.h"
#include "utils/event_bus.h"
#include "widgets/avatar_view.h"
#include "widgets/chat/input/chat_input_box.h"

#include <QFile>
#include <QTest>

namespace {

// Null counts as not shown, so a part the page has not built can be passed in. isVisible is also
// false while a parent is hidden.
bool shows(QWidget* widget)
{
    return widget && widget->isVisible();
}

// The conversation's first frame holds its newest messages: the page enters once they came
// (the core's answers held back until then), not with an empty list under the title and the
// input row.
TEST_F(AiChatTest, TheFirstFrameShowsTheNewestMessages)
{
    ManualTimers timers;
    Json messages = Json::array();
    for (int i = 1; i <= 45; ++i)
        messages.push_back(text("m" + std::to_string(i), "p7"));
    receiveMany("p7-peer", messages);
    const ConversationInfo conversation = singleChat("p7-peer", "p7");
    velmora_common::GetTags::createChatTag();
    // Set before the page opens, so that its first request for messages is already held back.
    im_fixture::control({{"command", "holdAnswers"}, {"hold", true}});
    Router::instance().toNamed(
        QStringLiteral("/ai_chat"), {{"projectId", "p7"}, {"conversationInfo", QVariant::fromValue(conversation)}});
    auto* page = qobject_cast<AiChatPage*>(Router::instance().currentPage());
    ASSERT_NE(page, nullptr);
    // Runs at the first paint and records how many message rows were visible then; rows that come
    // later do not change the number.
    testing_support::FirstPaint first(page, [page] {
        const QList<ChatMessageItem*> items = page->findChildren<ChatMessageItem*>();
        return QStringList{
            QString::number(std::count_if(items.cbegin(), items.cend(), [](QWidget* w) { return w->isVisible(); }))};
    });
    // A held answer proves that the page has asked for its messages; before that, a hidden page
    // would say nothing about waiting for them.
    ASSERT_TRUE(waitUntil([] { return im_fixture::control({{"command", "state"}}).value("heldAnswers", 0) > 0; }));
    // A page shown while its messages are on their way is drawn now.
    ASSERT_TRUE(waitUntil([&] { return !page->isVisible() || first.painted; }));
    // The hold is lifted before the release, so that requests set off by the released answers are
    // not held in turn.
    im_fixture::control({{"command", "holdAnswers"}, {"hold", false}});
    im_fixture::control({{"command", "releaseAnswers"}});
    ASSERT_TRUE(waitUntil([&] { return first.painted; }));
    // If nothing was recorded, value(0) gives an empty string and toInt gives 0, so the check
    // fails instead of reading past the end.
    EXPECT_GT(first.seen.value(0).toInt(), 0) << "rows in the first frame";
}

TEST_F(AiChatTest, ReadOnlyConversationsShowTheListOnly)
{
    ChatCom* admin = entered(openChat(singleChat("admin"), {{"page", "project_notice"}}));
    EXPECT_FALSE(shows(admin->inputBox()));
    // The admin chat has no button at all, while the "look" chat below must show one in place of
    // its input box.
    EXPECT_EQ(admin->noReplyButton(), nullptr);
    EXPECT_EQ(admin->banner(), nullptr);

    ChatCom* look = entered(
        openChat(singleChat("looker", "p7"), {{"projectId", "p7"}, {"type", "look"}, {"page", "project_notice"}}));
    EXPECT_FALSE(shows(look->inputBox()));
    ASSERT_TRUE(shows(look->noReplyButton()));
    EXPECT_EQ(look->noReplyButton()->text(), QStringLiteral("不再回复"));
    QTest::mouseClick(look->noReplyButton(), Qt::LeftButton);
    // The admin chat is still on the stack below, so closing this one takes the count from 2 to 1.
    ASSERT_TRUE(waitUntil([&] { return Router::instance().stack().count(QStringLiteral("/ai_chat")) == 1; }));
}

TEST_F(AiChatTest, AClosedGroupShowsItsBannerAndAFormerMemberTheDisabledBox)
{
    // The user is a member of this group, so the banner comes from the group's status and not from
    // a missing membership.
    im_fixture::control({{"command", "addGroup"}, {"groupID", "closed"}, {"groupName", "已结束的项目"},
        {"ownerUserID", "o1"}, {"memberUserIDs", Json::array({user.toStdString(), "o1"})}, {"status", 3}});
    const auto closedGroup = await(Velmora::iMManager().conversationManager.getOneConversation(3, "closed", {}));
    ChatCom* closed = openChat(closedGroup, {{"projectId", "p7"}});
    ASSERT_TRUE(waitUntil([&] { return closed->banner() != nullptr; }));
    EXPECT_EQ(closed->banner()->text(), QStringLiteral("项目已结束"));
    EXPECT_FALSE(shows(closed->inputBox()));

    // Here the user is not among the members. The conversation is put together by hand with no
    // more than its two IDs, and the page has to find out about the membership by itself.
    im_fixture::control({{"command", "addGroup"}, {"groupID", "left"}, {"groupName", "别人的群"}, {"ownerUserID", "o1"},
        {"memberUserIDs", Json::array({"o1", "o2"})}});
    ConversationInfo left;
    left.conversationID = QStringLiteral("sg_left");
    left.groupID = QStringLiteral("left");
    ChatCom* former = openChat(left, {{"projectId", "p7"}});
    // Membership is known after the core has answered; until then the box may still look usable,
    // so both steps are waited for.
    ASSERT_TRUE(waitUntil([&] { return !former->controller()->inGroup(); }));
    ASSERT_TRUE(waitUntil([&] { return shows(former->inputBox()->disabledBox()); }));
}

TEST_F(AiChatTest, DroppedFilesWaitInThePanelUntilSentOrCancelled)
{
    QStringList files;
    for (const char* name : {"a.txt", "b.pdf"}) {
        files.append(storage.filePath(QString::fromLatin1(name)));
        QFile file(files.back());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    ChatCom* page = entered(openChat(singleChat("dropper", "p7"), {{"projectId", "p7"}}));
    AiChatController* controller = page->controller();
    controller->getDragFile(files);
    ASSERT_TRUE(shows(page->dragPanel()));
    EXPECT_EQ(page->dragPanel()->sendButton()->text(), QStringLiteral("发送(2)"));

    // Deleting a file asks for confirmation first. Once confirmed, a.txt goes and the button
    // counts from 2 down to 1.
    QTest::mouseClick(page->dragPanel()->deleteButtons().first(), Qt::LeftButton);
    auto* confirm = window.findChild<ConfirmDialog*>();
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(page->dragPanel()->sendButton()->text(), QStringLiteral("发送(1)"));
    EXPECT_EQ(controller->dragFiles(), QStringList({files[1]}));

    QTest::mouseClick(page->dragPanel()->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(shows(page->dragPanel()));
    EXPECT_TRUE(controller->dragFiles().isEmpty());

    // The same two files are dropped again after the cancel, which shows that the cancelled drop
    // left nothing behind.
    controller->getDragFile(files);
    QTest::mouseClick(page->dragPanel()->sendButton(), Qt::LeftButton);
    EXPECT_FALSE(shows(page->dragPanel()));
    // One message per file.
    ASSERT_TRUE(waitUntil([&] { return controller->messageList.rowCount() == 2; }));
    QStringList names;
    for (const Message& message : controller->messageList.oldestFirst())
        names.append(message.fileElem->fileName.value_or(QString()));
    // Sorted, so that the test does not depend on the order in which the two files were sent.
    names.sort();
    EXPECT_EQ(names, QStringList({"a.txt", "b.pdf"}));

    // With a single file in the panel, deleting it closes the panel without a press on cancel.
    controller->getDragFile({files[0]});
    QTest::mouseClick(page->dragPanel()->deleteButtons().first(), Qt::LeftButton);
    QTest::mouseClick(window.findChild<ConfirmDialog*>()->confirmButton(), Qt::LeftButton);
    EXPECT_FALSE(shows(page->dragPanel()));
}

TEST_F(AiChatTest, OwnRowsShowTheOwnProfileAsTheServerLastSentIt)
{
    await(im->login(user, QStringLiteral("t-") + user));
    // The server's record of the signed-in user changes after the sign-in (as the demo's does).
    im_fixture::control({{"command", "addUser"}, {"userID", user.toStdString()}, {"nickname", "林晓"}});
    // The own row takes its avatar from this profile, so the new nickname has to be in before the
    // message is sent.
    ASSERT_TRUE(waitUntil([&] { return im->userInfo.value()->nickname == QStringLiteral("林晓"); }));
    ChatCom* page = openChat(singleChat("namesake"));
    page->controller()->inputCtrl.setText(QStringLiteral("你好"));
    await(page->controller()->sendTextMsg());
    ChatMessageItem* own = nullptr;
    // Looked up afresh on each try, because the row and its avatar may not be built yet when the
    // send returns.
    ASSERT_TRUE(waitUntil([&] {
        const auto rows = page->list()->realisedRows();
        own = rows.isEmpty() ? nullptr : qobject_cast<ChatMessageItem*>(page->list()->rowWidget(rows.first()));
        return own && own->findChild<velmora_common::AvatarView*>();
    }));
    // The letter is the first character of the new nickname 林晓, so a row drawn from the profile of
    // the sign-in would fail here.
    EXPECT_EQ(own->findChild<velmora_common::AvatarView*>()->letter(), QStringLiteral("林"));
}

TEST_F(AiChatTest, CustomRowsDrawCallRecordsAndRefusalHints)
{
    ChatCom* page = openChat(singleChat("custom", "p7"), {{"projectId", "p7"}});
    // Builds the message in place, so the row builder is tested by itself and nothing goes through
    // the core.
    const auto custom = [](const Json& data) {
        Message message;
        message.contentType = MessageType::custom;
        message.customElem = CustomElem{};
        message.customElem->data = QString::fromStdString(data.dump());
        return message;
    };
    const auto call = page->_buildCustomTypeItemView(
        custom({{"customType", 901}, {"data", {{"type", "video"}, {"state", "hangup"}, {"duration", 5}}}}));
    ASSERT_TRUE(call.has_value());
    // A call record is drawn in a bubble inside the usual container; the hints below take neither.
    EXPECT_TRUE(call->withBubble && call->inContainer);
    for (int hint : {910, 911, 912, 913}) {
        const auto row = page->_buildCustomTypeItemView(custom({{"customType", hint}, {"data", Json::object()}}));
        ASSERT_TRUE(row.has_value()) << hint;
        EXPECT_FALSE(row->withBubble || row->inContainer) << hint;
        // The view was never put into the list, so the test has to delete it.
        delete row->view;
    }
    delete call->view;
    // An unknown customType gives no row instead of an empty widget.
    EXPECT_FALSE(page->_buildCustomTypeItemView(custom({{"customType", 777}})).has_value());
}

TEST_F(AiChatTest, TheAiButtonOpensThePanelWithTheTypedTextAndItsAnswerComesBack)
{
    Json opened;
    Registry::instance().remove<AiChatPanelSlot>({}, true); // in place of the application's panel
    // Stores the arguments and opens nothing, so the test can read exactly what the button hands
    // over.
    Registry::instance().put(std::make_unique<AiChatPanelSlot>([&](Json args) -> QCoro::Task<void> {
        opened = std::move(args);
        co_return;
    }),
        {.permanent = true});
    ChatCom* page = openChat(singleChat("ai", "p7"), {{"projectId", "p7"}});
    AiChatController* controller = page->controller();
    controller->inputCtrl.setText(QStringLiteral("   "));
    page->onTapAi({});
    // Json starts out as null, so this shows that a text of spaces did not reach the panel.
    EXPECT_TRUE(opened.is_null());
    controller->inputCtrl.setText(QStringLiteral(" 帮我润色\n这句话 "));
    page->onTapAi({});
    // The text goes over as typed, with its outer spaces and its line break.
    EXPECT_EQ(opened.dump(), Json({{"text", " 帮我润色\n这句话 "}, {"pageName", "ai_chat"}}).dump());

    eventBus().fire(BusModel2{QStringLiteral("优化后\n的句子"), QStringLiteral("ai_chat")});
    // Names another page, so this chat must ignore it. Had it been taken, it would have replaced
    // the answer fired just before.
    eventBus().fire(BusModel2{QStringLiteral("别的页面"), QStringLiteral("ai_assist")});
    ASSERT_TRUE(waitUntil([&] { return controller->inputCtrl.text() == QStringLiteral("优化后的句子"); }));
    // Lets updates still queued reach the text field before it is compared with the controller's
    // text.
    QCoreApplication::processEvents();
    EXPECT_EQ(page->inputBox()->textField()->rawText(), QStringLiteral("优化后的句子"));
}

TEST_F(AiChatTest, TheAiButtonsPanelHandsTheChosenAnswerBackWithoutLineBreaks)
{
    ChatCom* page = openChat(singleChat("ai", "p7"), {{"projectId", "p7"}});
    AiChatController* controller = page->controller();
    controller->inputCtrl.setText(QStringLiteral("明天\n开会"));
    page->onTapAi({});
    AiChatComponent2* panel = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (panel = window.findChild<AiChatComponent2*>()) && panel->isVisible(); }));
    QPushButton* use = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QPushButton* chip : panel->findChildren<QPushButton*>(QStringLiteral("questionChip")))
            if (chip->isVisibleTo(panel) && chip->text() == QStringLiteral("使用内容"))
                use = chip;
        return use != nullptr;
    }));
    // Copied before the click, which closes the panel.
    const QString answer = Registry::instance().find<CompAiChatController2>()->chat()->messages().last().content;
    // Without a line break in the answer, the comparison below would not show that line breaks are
    // removed.
    EXPECT_TRUE(answer.contains(QChar(u'\n')));
    use->click();
    ASSERT_TRUE(waitUntil([&] { return controller->inputCtrl.text() == QString(answer).remove(QChar(u'\n')); }));
    EXPECT_FALSE(Router::instance().isDialogOpen());
}

} // namespace
