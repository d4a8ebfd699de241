/*
 * Covers what leaves the conversation page: text, quotes, files, photos, voice, forwards and
 * merged records, with their refusals and cancellations. Most tests open a chat, drive its
 * AiChatController and read the outcome from messageList, which puts the newest message at row 0.
 * Success or failure is also published on sendStatusSubject, while file dialogs and the camera are
 * replaced by fakes that the test answers.
 */
#include "ai_chat_fixture.h"
#include "fake_file_dialogs.h"
#include "res/str_res.h"

#include "pages/ai_chat/camera_capture.h"
#include "utils/media/media_library.h"

#include <QFile>
#include <QImage>

namespace {

// Status events in order of arrival, each a message id with true for success or false for failure.
struct StatusLog {
    QList<std::pair<QString, bool>> events;
};

// The listener writes into the caller's log by reference, so no event may be published after that
// log is gone.
void recordStatus(AiChatController* controller, QObject* context, StatusLog& log)
{
    controller->sendStatusSubject.listen(context, [&log](const velmora_common::MsgStreamEv<bool>& event) {
        log.events.append({event.msgId, event.value});
    });
}

TEST_F(AiChatTest, TextIsTrimmedStampedWithTheProjectAndClearsTheInput)
{
    ChatCom* page = openChat(singleChat("sendee", "p7"), {{"projectId", "p7"}});
    AiChatController* controller = page->controller();
    QObject context;
    StatusLog log;
    recordStatus(controller, &context, log);

    // Setting the text on the controller must show in the field with its spaces intact; trimming
    // happens at the send.
    controller->inputCtrl.setText(QStringLiteral("  hi  "));
    EXPECT_EQ(page->inputBox()->textField()->rawText(), QStringLiteral("  hi  "));
    await(controller->sendTextMsg());
    ASSERT_EQ(controller->messageList.rowCount(), 1);
    const Message sent = controller->messageList.message(0);
    EXPECT_EQ(sent.textElem->content, QStringLiteral("hi"));
    EXPECT_EQ(sent.ex, QStringLiteral(R"({"projectID":"p7"})"));
    EXPECT_EQ(sent.status, MessageStatus::succeeded);
    EXPECT_TRUE(controller->inputCtrl.text().isEmpty());
    EXPECT_TRUE(page->inputBox()->textField()->rawText().isEmpty());
    // The status event may come after the send has finished, so it is polled for. Waiting for
    // exactly one event also catches a double report.
    ASSERT_TRUE(waitUntil([&] { return log.events.size() == 1; }));
    EXPECT_EQ(log.events.first(), std::make_pair(sent.clientMsgID.value(), true));

    // Three spaces trim down to nothing, so no message is made and the list keeps its single row.
    controller->inputCtrl.setText(QStringLiteral("   "));
    await(controller->sendTextMsg());
    EXPECT_EQ(controller->messageList.rowCount(), 1);
}

TEST_F(AiChatTest, AReplyKeepsItsQuoteForTheNextText)
{
    receive("quoter", text("原文", "p7"));
    ChatCom* page = openChat(singleChat("quoter", "p7"), {{"projectId", "p7"}});
    AiChatController* controller = page->controller();
    ASSERT_TRUE(waitUntil([&] { return controller->messageList.rowCount() == 1; }));
    controller->setQuoteMsg(controller->messageList.message(0));
    EXPECT_TRUE(controller->quoteText().endsWith(QStringLiteral("：原文")));
    controller->inputCtrl.setText(QStringLiteral("回复一"));
    await(controller->sendTextMsg());
    controller->inputCtrl.setText(QStringLiteral("回复二"));
    await(controller->sendTextMsg());
    // The newest message comes first, so the two replies hold rows 0 and 1 and the quoted original
    // has moved to row 2. Both must be quotes, since sending the first does not drop the quoted
    // message.
    for (int row : {0, 1})
        EXPECT_EQ(controller->messageList.message(row).contentType, MessageType::quote);
    EXPECT_TRUE(controller->quotedMessage.has_value());
}

TEST_F(AiChatTest, ARefusedSendIsMarkedFailedOnceAndAResendTriesAgain)
{
    // The conversation is filled in by hand for a group that does not exist, which lets the page
    // open and makes the send itself the step that fails.
    ConversationInfo missing;
    missing.conversationID = QStringLiteral("sg_missing-group");
    missing.groupID = QStringLiteral("missing-group");
    missing.showName = QStringLiteral("不存在的群");
    ChatCom* page = openChat(missing, {{"projectId", "p7"}});
    AiChatController* controller = page->controller();
    QObject context;
    StatusLog log;
    recordStatus(controller, &context, log);

    controller->inputCtrl.setText(QStringLiteral("hello"));
    await(controller->sendTextMsg());
    ASSERT_EQ(controller->messageList.rowCount(), 1);
    const Message failed = controller->messageList.message(0);
    EXPECT_EQ(failed.status, MessageStatus::failed);
    ASSERT_TRUE(waitUntil([&] { return log.events.size() == 1; }));
    EXPECT_EQ(log.events.first(), std::make_pair(failed.clientMsgID.value(), false));

    // The resend adds two events, true and then false when it is refused again, so the log reads
    // false, true, false. It reuses the failed message's row and id, and the list stays at one
    // row.
    await(controller->failedResend(failed));
    ASSERT_TRUE(waitUntil([&] { return log.events.size() == 3; }));
    EXPECT_EQ(log.events[1], std::make_pair(failed.clientMsgID.value(), true));
    EXPECT_EQ(log.events[2], std::make_pair(failed.clientMsgID.value(), false));
    EXPECT_EQ(controller->messageList.rowCount(), 1);
}

TEST_F(AiChatTest, RefusalsMapToTheirHintRowsAndVideoDurationsToSeconds)
{
    struct Refusal {
        qint64 code;
        bool single;
        std::optional<qint64> groupStatus;
        qint64 hint;
    };
    // The same code can give a different result by chat kind: 1302 maps to 910 in a single chat
    // and to 0 in a group. For 1203 the group needs status 2 to reach 913, while 1204 gives 912
    // with status 0 and with no status known.
    const Refusal refusals[] = {
        {1302, true, {}, 910},
        {1303, true, {}, 911},
        {1203, true, {}, 0},
        {1203, false, 2, 913},
        {1204, false, 0, 912},
        {1204, false, {}, 912},
        {1302, false, {}, 0},
        {500, false, 2, 0},
    };
    for (const Refusal& refusal : refusals)
        EXPECT_EQ(AiChatController::refusalHintType(refusal.code, refusal.single, refusal.groupStatus), refusal.hint)
            << refusal.code;
    // A value above 1000 is read as milliseconds and cut to whole seconds, so 1500 gives 1.
    // Smaller values are taken as seconds already, and 1000 itself still falls on that side.
    EXPECT_EQ(AiChatController::videoSeconds(1500), 1);
    EXPECT_EQ(AiChatController::videoSeconds(45), 45);
    EXPECT_EQ(AiChatController::videoSeconds(1000), 1000);
}

TEST_F(AiChatTest, FilesGoByTheirNameAndACancelledDialogSendsNothing)
{
    auto& dialogs = testing_support::FakeFileDialogs::install();
    const QString path = storage.filePath(QStringLiteral("季度报告.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("pdf");
    file.close();
    ChatCom* page = openChat(singleChat("files", "p7"), {{"projectId", "p7"}});
    AiChatController* controller = page->controller();
    // One answer is queued. The first tap uses it up, so the later file and album taps find none
    // and behave as cancelled dialogs.
    dialogs.answers = {{path}};
    await(controller->onTapFile());
    ASSERT_TRUE(waitUntil([&] { return controller->messageList.rowCount() == 1; }));
    EXPECT_EQ(controller->messageList.message(0).fileElem->fileName, QStringLiteral("季度报告.pdf"));
    await(controller->onTapFile());
    await(controller->onTapAlbum());
    EXPECT_EQ(controller->messageList.rowCount(), 1);
    // The last dialog asked for was the album's, which has to filter for media.
    EXPECT_EQ(dialogs.asked.back().filter, FileDialogs::mediaFilter());
}

TEST_F(AiChatTest, ForwardGoesToEachPickedTargetAndListsOnlyTheOpenOne)
{
    receive("fwd-peer", text("转发我", "p7"));
    ChatCom* page = openChat(singleChat("fwd-peer", "p7"), {{"projectId", "p7"}});
    AiChatController* controller = page->controller();
    ASSERT_TRUE(waitUntil([&] { return controller->messageList.rowCount() == 1; }));
    RouteArguments asked;
    // The picker route is replaced by a label that records its arguments while the page is being
    // built.
    Router::instance().addRoutes({{.name = QStringLiteral("/project_info"), .page = [&asked] {
                                       asked = Router::instance().arguments();
                                       return static_cast<QWidget*>(new QLabel(QStringLiteral("picker")));
                                   }}});
    // The task is kept and not awaited yet: forward runs up to the picker and then waits for its
    // result. Awaiting here would block, since the back() call below is what lets it go on.
    auto forwarding = controller->forward(controller->messageList.message(0));
    ASSERT_EQ(Router::instance().currentRoute(), QStringLiteral("/project_info"));
    EXPECT_EQ(asked.value("action").toBool(), true);
    EXPECT_EQ(asked.value("id").toString(), QStringLiteral("p7"));
    const Json targets
        = Json::array({Json{{"userID", "fwd-peer"}, {"groupID", ""}}, Json{{"userID", "fwd-other"}, {"groupID", ""}}});
    Router::instance().back(QVariantMap{{QStringLiteral("checkedList"), QString::fromStdString(targets.dump())}});
    await(std::move(forwarding));
    // Two targets were picked but the list grows from 1 to 2, not 3, because the copy for
    // fwd-other belongs to a chat that is not open.
    ASSERT_TRUE(waitUntil([&] { return controller->messageList.rowCount() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return singleChat("fwd-other").conversationID.size() > 0; }));
    // The history of the other chat is read directly to show that its copy was sent, exactly once.
    const auto other = await(Velmora::iMManager().messageManager.getAdvancedHistoryMessageList(
        singleChat("fwd-other", "p7").conversationID, {}, 20));
    EXPECT_EQ(other.messageList.value_or(QList<Message>()).size(), 1);
}

TEST_F(AiChatTest, AMergeSummarisesTheFirstTwoAndNamesTheChat)
{
    receiveMany("merge-peer",
        Json::array({text("一", "p7"), text("二", "p7"), text("三", "p7"), text("四", "p7"), text("五", "p7")}));
    ChatCom* page = openChat(singleChat("merge-peer", "p7"), {{"projectId", "p7"}});
    AiChatController* controller = page->controller();
    ASSERT_TRUE(waitUntil([&] { return controller->messageList.rowCount() == 5; }));
    // A nickname changed since the IM login names the record.
    im_fixture::control({{"command", "addUser"}, {"userID", user.toStdString()}, {"nickname", "新的昵称"}});
    ASSERT_TRUE(waitUntil([] { return Velmora::iMManager().userInfo().nickname == QStringLiteral("新的昵称"); }));
    await(controller->sendMergeMsg()); // nothing ticked: nothing sent
    EXPECT_EQ(controller->messageList.rowCount(), 5);
    // Row 4 holds the oldest message, 一, and row 0 the newest, 五. Selection starts at row 4 and
    // the loop ticks 3 down to 0, so all five are ticked in the order they were sent.
    controller->openMultiSelMode(controller->messageList.message(4));
    for (int row = 3; row >= 0; --row)
        controller->multiSelMsg(controller->messageList.message(row), true);
    await(controller->sendMergeMsg());
    ASSERT_EQ(controller->messageList.rowCount(), 6);
    const MergeElem merged = *controller->messageList.message(0).mergeElem;
    // Five messages are merged but the summary holds two lines, for the oldest pair 一 and 二.
    ASSERT_EQ(merged.abstractList->size(), 2);
    EXPECT_TRUE(merged.abstractList->at(0).endsWith(QStringLiteral("：一")));
    EXPECT_TRUE(merged.abstractList->at(1).endsWith(QStringLiteral("：二")));
    EXPECT_EQ(
        merged.title, QStringLiteral("新的昵称和") + controller->chatName() + velmora_common::StrRes::chatRecord());
    // Sending leaves the selection mode on; the merge does not end it.
    EXPECT_TRUE(controller->multiSelMode());
}

// A camera that hands back a prepared file, or nothing (cancelled).
class FakeCameraCapture : public ICameraCapture {
public:
    // Left unset it acts as a cancelled capture, so a test sets it to a path when a photo is
    // wanted.
    std::optional<QString> answer;
    int asked = 0;
    QCoro::Task<std::optional<QString>> capture() override
    {
        ++asked;
        co_return answer;
    }
};

TEST_F(AiChatTest, TheCamerasPhotoIsSentAndACancelledCaptureSendsNothing)
{
    const QString photo = storage.filePath(QStringLiteral("camera.png"));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(photo));
    auto fake = std::make_unique<FakeCameraCapture>();
    // The registry takes ownership on the next line, so this plain pointer is kept to steer the
    // fake. It must not be used after the removal at the end of the test.
    FakeCameraCapture* camera = fake.get();
    Registry::instance().put<ICameraCapture>(std::move(fake));
    ChatCom* page = openChat(singleChat("camera", "p7"), {{"projectId", "p7"}});
    AiChatController* controller = page->controller();
    // The fake has no answer yet, so this is the cancelled capture: the camera is asked once and
    // the list stays empty.
    await(controller->onTapCamera());
    EXPECT_EQ(camera->asked, 1);
    EXPECT_EQ(controller->messageList.rowCount(), 0);
    camera->answer = photo;
    await(controller->onTapCamera());
    ASSERT_TRUE(waitUntil([&] { return controller->messageList.rowCount() == 1; }));
    EXPECT_EQ(controller->messageList.message(0).contentType, MessageType::picture);
    // Takes the fake out again so that later tests do not receive it.
    Registry::instance().remove<ICameraCapture>({}, true);
}

TEST_F(AiChatTest, WithoutACameraTheCaptureSaysSo)
{
    // The expected hint appears only where no camera is found, so a machine with one cannot run
    // this check.
    if (velmora_common::hasCamera())
        GTEST_SKIP() << "this machine has a camera";
    EXPECT_EQ(await(ICameraCapture::current().capture()), std::nullopt);
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("未检测到可用的摄像头"));
    // The capture page must not open at all: the hint takes its place.
    EXPECT_TRUE(Router::instance().stack().filter(QStringLiteral("camera_capture")).isEmpty());
}

TEST_F(AiChatTest, AVoiceOfNoSecondsIsTooShort)
{
    ChatCom* page = openChat(singleChat("voice", "p7"), {{"projectId", "p7"}});
    // Nothing is written at that path, and a duration of 0 is turned down with a hint before any
    // message is listed.
    await(page->controller()->sendVoice(0, storage.filePath(QStringLiteral("v.m4a"))));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("说话时间太短"));
    EXPECT_EQ(page->controller()->messageList.rowCount(), 0);
}

} // namespace
