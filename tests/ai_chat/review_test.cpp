/*
 * Runs the decisions a chat row can offer, task review and join approval, from the received
 * message to the request sent to the server. A message's ex names a record, the controller keeps
 * task records by id, and rows show their buttons according to the record. The tests wait for a
 * row, click its button or the form's, then compare the request body and watch the buttons go or
 * stay.
 */
#include "ai_chat_fixture.h"
#include "pages/ai_chat/chat_message_item.h"
#include "pages/ai_chat/task_review_form.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

namespace {

// Builds a text message whose ex is itself JSON dumped to a string. The project id is added here,
// matching the 3106 chats that the tests open.
Json named(const std::string& content, Json ex)
{
    ex["projectID"] = "3106";
    return {{"contentType", 101}, {"textElem", {{"content", content}}}, {"ex", ex.dump()}};
}

// The realised row of the listed message whose text is `content`.
ChatMessageItem* rowOf(ChatCom* page, const QString& content)
{
    for (int row : page->list()->realisedRows())
        if (auto* item = qobject_cast<ChatMessageItem*>(page->list()->rowWidget(row)))
            if (item->message().textElem && item->message().textElem->content == content)
                return item;
    return nullptr;
}

TEST_F(AiChatTest, ATaskUnderReviewIsReviewedThroughTheFormAndItsButtonGoesFromEveryRow)
{
    // Two messages share one task id, so a single approval has to clear the button from both rows.
    // The third names a different task, which must show no button at all.
    receive("10003", named("请审核", {{"task_id", "t3106-review"}}));
    receive("10003", named("再提醒一次", {{"task_id", "t3106-review"}}));
    receive("10003", named("已通过的任务", {{"task_id", "t1"}}));
    ChatCom* page = entered(openChat(singleChat("10003", "3106"), {{"projectId", "3106"}}));
    ASSERT_TRUE(waitUntil([&] {
        auto* a = rowOf(page, "请审核");
        auto* b = rowOf(page, "再提醒一次");
        return a && b && a->reviewButton() && b->reviewButton();
    }));
    ChatMessageItem* row = rowOf(page, "请审核");
    EXPECT_EQ(row->layout()->contentsMargins().bottom(), ChatMessageItem::kButtonSpace);
    // Rebuilt when the record arrived: the message itself still shows above the button.
    EXPECT_TRUE(row->itemView()->isVisible());
    EXPECT_GT(row->height(), ChatMessageItem::kButtonSpace + 30);
    EXPECT_EQ(rowOf(page, "已通过的任务")->reviewButton(), nullptr);

    QTest::mouseClick(row->reviewButton(), Qt::LeftButton);
    auto* form = window.findChild<TaskReviewForm*>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("能耗数据看板设计"));
    EXPECT_TRUE(form->nameMarked()); // the demo flags the name
    // Moves the cursor to the end so that the committed text is appended: 能耗数据看板设计 becomes
    // 能耗数据看板设计（终稿）, the name expected in the request below.
    QTest::keyClick(form->nameField(), Qt::Key_End);
    QInputMethodEvent typed; // Chinese arrives through the input method
    typed.setCommitString(QStringLiteral("（终稿）"));
    QApplication::sendEvent(form->nameField(), &typed);
    EXPECT_FALSE(form->nameMarked());

    QTest::mouseClick(form->approveButton(), Qt::LeftButton);
    ASSERT_TRUE(received("/im-p/api/v1/task/edit", 1));
    const Json body = Json::parse(server.requestsTo("/im-p/api/v1/task/edit").first().body.toStdString());
    EXPECT_EQ(body["id"], "t3106-review");
    // The task edit carries its status as the string "1", unlike the join decision further down,
    // which sends the number 1.
    EXPECT_EQ(body["status"], "1");
    EXPECT_EQ(body["name"], "能耗数据看板设计（终稿）");
    EXPECT_EQ(body["start_time"], "2025-04-10 09:00:00");
    ASSERT_TRUE(waitUntil([&] { return Overlay::instance().text() == QStringLiteral("操作成功"); }));
    ASSERT_TRUE(waitUntil([&] { return !window.findChild<TaskReviewForm*>(); }));
    // The form closing does not prove that the rows have caught up, so the button's removal is
    // awaited separately.
    ASSERT_TRUE(waitUntil([&] { return !rowOf(page, "请审核")->reviewButton(); }));
    EXPECT_EQ(rowOf(page, "再提醒一次")->reviewButton(), nullptr);
}

TEST_F(AiChatTest, ARefusedReviewKeepsTheFormOpen)
{
    ChatCom* page = openChat(singleChat("10003", "3106"), {{"projectId", "3106"}});
    AiChatController* controller = page->controller();
    const Json record{{"id", "no-such-task"}, {"name", "x"}, {"status", 3}};
    // The record is put in the controller by hand because the server knows no such task. That
    // makes the edit fail, and gives the last check a stored status to compare.
    controller->taskRecords.mutate([&](auto& records) { records.insert("no-such-task", record); });
    TaskReviewForm::show(record);
    auto* form = window.findChild<TaskReviewForm*>();
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->rejectButton(), Qt::LeftButton);
    ASSERT_TRUE(received("/im-p/api/v1/task/edit", 1));
    ASSERT_TRUE(waitUntil([&] { return Overlay::instance().text() == QStringLiteral("任务不存在"); }));
    EXPECT_NE(window.findChild<TaskReviewForm*>(), nullptr);
    // A refused edit must leave the stored record alone: the status is still 3, so the task can be
    // decided again.
    EXPECT_EQ(controller->taskRecords().value("no-such-task")["status"], 3);
}

TEST_F(AiChatTest, AJoinRequestIsDecidedWithTheApplicantOfItsRecord)
{
    // The ex names another applicant: the record's own is sent.
    receive("10005", named("申请加入", {{"personal_id", "m3106-join"}, {"applicant_id", "99999"}}));
    ChatCom* page = openChat(singleChat("10005", "3106"), {{"projectId", "3106"}});
    ASSERT_TRUE(waitUntil([&] {
        auto* row = rowOf(page, "申请加入");
        return row && row->approveButton();
    }));
    ChatMessageItem* row = rowOf(page, "申请加入");
    ASSERT_NE(row->rejectButton(), nullptr);
    QTest::mouseClick(row->approveButton(), Qt::LeftButton);
    ASSERT_TRUE(received("/im-p/api/v1/personal/audit", 1));
    const Json body = Json::parse(server.requestsTo("/im-p/api/v1/personal/audit").first().body.toStdString());
    // The whole body is compared, so an extra field would fail too. The applicant is 10005 from
    // the record, not the 99999 written in the message.
    EXPECT_EQ(body, Json({{"personal_id", "m3106-join"}, {"status", 1}, {"applicant_id", "10005"}}));
    ASSERT_TRUE(waitUntil([&] { return !rowOf(page, "申请加入")->approveButton(); }));
}

TEST_F(AiChatTest, RecordsOfAnotherProjectOrWithATextStatusOfferNoDecision)
{
    ChatCom* page = openChat(singleChat("10003", "3106"), {{"projectId", "3106"}});
    AiChatController* controller = page->controller();
    // Each record breaks one condition: the first belongs to 3105 while the chat is 3106, and the
    // second holds "3" as text where a number is expected. They are stored before the messages
    // arrive, so the lookup finds them already there.
    controller->taskRecords.mutate([](auto& records) {
        records.insert("foreign", Json{{"id", "foreign"}, {"status", 3}, {"project_id", "3105"}});
        records.insert("text-status", Json{{"id", "text-status"}, {"status", "3"}, {"project_id", "3106"}});
    });
    receive("10003", named("别的项目", {{"task_id", "foreign"}}));
    receive("10003", named("文本状态", {{"task_id", "text-status"}}));
    ASSERT_TRUE(waitUntil([&] { return rowOf(page, "别的项目") && rowOf(page, "文本状态"); }));
    EXPECT_EQ(rowOf(page, "别的项目")->reviewButton(), nullptr);
    EXPECT_EQ(rowOf(page, "文本状态")->reviewButton(), nullptr);
    // No request for task info may go out, which shows that a record already held is used without
    // asking the server.
    EXPECT_TRUE(server.requestsTo("/im-p/api/v1/task/info").isEmpty());
}

TEST_F(AiChatTest, ARefusedLookupStoresAnEmptyRecordAndABrokenExLoadsNothing)
{
    ChatCom* page = openChat(singleChat("10003", "3106"), {{"projectId", "3106"}});
    AiChatController* controller = page->controller();
    Message unknown;
    unknown.ex = QString::fromStdString(Json{{"task_id", "missing"}}.dump());
    await(controller->loadMessageData(unknown));
    // Loading the same unknown id again must leave the stored empty object as it is.
    await(controller->loadMessageData(unknown));
    EXPECT_EQ(controller->taskRecords().value("missing"), Json::object());

    Message broken;
    // This is valid JSON but an array, so no id can be read from it. The record count stays at 1,
    // from the missing task above.
    broken.ex = QStringLiteral("[1, 2]");
    await(controller->loadMessageData(broken));
    EXPECT_EQ(controller->taskRecords().size(), 1);
}

} // namespace
