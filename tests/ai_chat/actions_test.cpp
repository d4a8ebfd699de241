/*
 * Exercises the chat page's actions through its AiChatController: copying, the two menu actions,
 * turning text into project material, multi-select with deletion, revoking, and the toolbar over
 * selected text. The page tests get conversations and incoming messages from the fixture, open the
 * page with openChat and then call the controller or click widgets. Results are read from the
 * message list, the overlay's notice, the clipboard and the requests the server recorded. Overlay,
 * router and clipboard are shared, so what an earlier step left there can look like a result.
 */
#include "ai_chat_fixture.h"
#include "framework/page_transition.h"
#include "pages/ai_chat/drag_panel.h"
#include "pages/ai_chat/selection_toolbar.h"
#include "utils/socket/websocket_client.h"
#include "widgets/bottom_sheet_view.h"
#include "widgets/chat/text/chat_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

namespace {

// Builds a bare message of one kind. Its id derives from the kind, so a file message, kind 105,
// gets "kind-105" and two of the same kind share an id. textElem stays unset for empty content.
Message ofKind(qint64 contentType, const QString& content = {})
{
    Message message;
    message.contentType = contentType;
    message.clientMsgID = QStringLiteral("kind-%1").arg(contentType);
    if (!content.isEmpty())
        message.textElem = TextElem{content};
    return message;
}

TEST_F(AiChatTest, MaterialNamesTakeEightUnitsWithoutSplittingAPair)
{
    // Lengths count UTF-16 units, where the emoji takes two. Ten characters are cut to eight;
    // "1234567😀8" would be cut inside the emoji at unit eight, so it stops after seven; in
    // "123456😀8" six digits and the emoji fill the eight exactly.
    const std::pair<QString, QString> names[] = {
        {QStringLiteral("十个字符的选中内容啊"), QStringLiteral("十个字符的选中内.txt")},
        {QStringLiteral("五个字符啊"), QStringLiteral("五个字符啊.txt")},
        {QStringLiteral("1234567😀8"), QStringLiteral("1234567.txt")},
        {QStringLiteral("123456😀8"), QStringLiteral("123456😀.txt")},
    };
    for (const auto& [text, name] : names)
        EXPECT_EQ(AiChatController::materialName(text), name) << text.toStdString();
}

TEST_F(AiChatTest, MenuActionsTakeOnlyTheKindsTheyServe)
{
    ChatCom* page = openChat(singleChat("menu", "p7"), {{"projectId", "p7"}});
    AiChatController* controller = page->controller();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    controller->copy(ofKind(MessageType::picture));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    controller->copy(ofKind(MessageType::text, QStringLiteral("复制我")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("复制我"));

    await(controller->onTapKgMenu(ofKind(MessageType::picture)));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("暂不支持该类型消息"));
    EXPECT_TRUE(server.requestsTo("/im-p/api/v1/project/kg/create").isEmpty());
    Message file = ofKind(MessageType::file);
    file.fileElem = FileElem{};
    await(controller->onTapKgMenu(file));
    ASSERT_TRUE(received("/im-p/api/v1/project/kg/create", 1));
    const Json kg = Json::parse(server.requestsTo("/im-p/api/v1/project/kg/create").first().body.toStdString());
    EXPECT_EQ(kg["type"], "105");
    EXPECT_EQ(kg["project_id"], "p7");
    // The message travels as a JSON string inside the JSON body, hence the second parse; there the
    // kind is a number, while the outer type is a string.
    EXPECT_EQ(Json::parse(kg["content"].get<std::string>())["contentType"], 105);

    // Both menu actions show the same notice, so the first one has to go before the second is
    // checked.
    Overlay::instance().dismiss();
    controller->onTapCpMenu(ofKind(MessageType::picture));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("暂不支持该类型消息"));
    // The route's page function copies the router's arguments when the page is built. They are
    // read right after the tap, so the navigation has to happen within the call.
    RouteArguments taskArguments;
    Router::instance().addRoutes({{.name = QStringLiteral("/create_task"), .page = [&taskArguments] {
                                       taskArguments = Router::instance().arguments();
                                       return static_cast<QWidget*>(new QLabel);
                                   }}});
    controller->onTapCpMenu(ofKind(MessageType::text, QStringLiteral("写周报")));
    EXPECT_EQ(taskArguments.value("previous").toString(), QStringLiteral("ai_chat"));
    EXPECT_EQ(taskArguments.value("content").toString(), QStringLiteral("写周报"));
}

TEST_F(AiChatTest, SelectedTextBecomesMaterialWithItsNameAndEmptyTextAsksForContent)
{
    ChatCom* page = openChat(singleChat("material", "p7"), {{"projectId", "p7"}});
    AiChatController* controller = page->controller();
    await(controller->createProjectMaterialByContent(QString()));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("当前无内容"));

    WebsocketClient::instance(); // the material answer is waited for over the socket
    ASSERT_TRUE(waitUntil([] { return WebsocketClient::instance().isOpen(); }));
    // Not awaited at once, because the progress notice shows only until the result replaces it.
    auto adding = controller->createProjectMaterialByContent(QStringLiteral("十个字符的选中内容啊"));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("添加中..."));
    await(std::move(adding), 15000);
    ASSERT_TRUE(received("/im-p/api/v1/project/pkg/create", 1));
    const Json body = Json::parse(server.requestsTo("/im-p/api/v1/project/pkg/create").first().body.toStdString());
    EXPECT_EQ(body["name"], "十个字符的选中内.txt");
    EXPECT_EQ(body["type"], 3);
    EXPECT_EQ(body["level"], 0);
    EXPECT_EQ(body["active"], 0);
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("添加成功"));
}

TEST_F(AiChatTest, SelectionIsSortedRevokeIsOwnOnlyAndTheDeleteSheetLeavesMultiSelectAtOnce)
{
    receiveMany("sel", Json::array({text("old", "p7"), text("mid", "p7"), text("new", "p7")}));
    ChatCom* page = entered(openChat(singleChat("sel", "p7"), {{"projectId", "p7"}}));
    AiChatController* controller = page->controller();
    ASSERT_TRUE(waitUntil([&] { return controller->messageList.rowCount() == 3; }));
    // Row 0 is the newest message, while selectedMessages() returns the oldest first, though they
    // are picked here as newest, oldest, middle.
    const Message newest = controller->messageList.message(0);
    const Message middle = controller->messageList.message(1);
    const Message oldest = controller->messageList.message(2);
    // Opening the mode also selects the given message, so two more picks make three.
    controller->openMultiSelMode(newest);
    controller->multiSelMsg(oldest, true);
    controller->multiSelMsg(middle, true);
    ASSERT_EQ(controller->selectedMessages().size(), 3);
    EXPECT_EQ(controller->selectedMessages()[0], oldest);
    EXPECT_EQ(controller->selectedMessages()[2], newest);
    EXPECT_TRUE(page->closeAction()->isVisible());

    await(controller->revokeMsg(newest)); // someone else's message
    EXPECT_EQ(controller->messageList.rowCount(), 3);

    controller->multiSelMsg(newest, false);
    // Held without awaiting: the sheet needs the click below before the deletion can go on.
    auto sheet = controller->mergeDelete();
    QCoreApplication::processEvents();
    auto* item = window.findChild<velmora_common::BottomSheetView*>();
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(item->rows().first(), Qt::LeftButton);
    // Checked without a wait, since the mode must end with the click itself, while the rows may go
    // later.
    EXPECT_FALSE(controller->multiSelMode());
    ASSERT_TRUE(waitUntil([&] { return controller->messageList.rowCount() == 1; }));
    EXPECT_EQ(controller->messageList.message(0), newest);
}

TEST_F(AiChatTest, OwnMessagesAreRevoked)
{
    ChatCom* page = openChat(singleChat("revokee", "p7"), {{"projectId", "p7"}});
    AiChatController* controller = page->controller();
    // Sending makes the signed-in user the author, which is what allows the revoke; a received
    // message stayed in the test above.
    controller->inputCtrl.setText(QStringLiteral("撤回我"));
    await(controller->sendTextMsg());
    ASSERT_EQ(controller->messageList.rowCount(), 1);
    await(controller->revokeMsg(controller->messageList.message(0)));
    EXPECT_EQ(controller->messageList.rowCount(), 0);
}

// The drag happens while the page still slides in (as on a loaded machine right after it opens):
// once the page has settled, the toolbar stands 120 left of and 20 above the pointer, the pointer
// measured from the content area's corner and the toolbar placed in the page body.
TEST_F(AiChatTest, DraggingOverARowsTextOpensTheToolbarBesideThePointer)
{
    receive("selector", text("选中的话", "p7"));
    ChatCom* page = openChat(singleChat("selector", "p7"), {{"projectId", "p7"}});
    AiChatController* controller = page->controller();
    EXPECT_FALSE(controller->rtcIsBusy());
    QPointer<velmora_common::MatchTextView> row;
    ASSERT_TRUE(waitUntil([&] {
        row = page->list()->viewport()->findChild<velmora_common::MatchTextView*>();
        return row && row->isVisible() && row->width() > 20;
    }));
    QWidget* route = Router::instance().currentPage();
    QWidget* host = Router::instance().pageHost();
    // Starts the slide by hand, so that the drag meets a page that is still off its final place.
    framework::playTransition(route, Transition::RightToLeft);
    ASSERT_GT(route->x(), 0);
    const QPoint from(1, row->height() / 2);
    const QPoint to(row->width() - 1, row->height() / 2);
    QTest::mousePress(row, Qt::LeftButton, {}, from);
    QTest::mouseMove(row, to);
    QTest::mouseRelease(row, Qt::LeftButton, {}, to);
    ASSERT_TRUE(controller->toolbarVisible());
    EXPECT_FALSE(controller->selectedText.isEmpty());
    // Containment, not equality: the drag starts and ends one pixel inside the row, so characters
    // at the edges may stay out.
    EXPECT_TRUE(QStringLiteral("选中的话").contains(controller->selectedText));
    // Taken relative to the route, so it stays valid while the page slides; it is mapped to the
    // host only once the page rests at (0, 0). A pointer at (300, 200) there puts the toolbar at
    // left 180, top 180.
    const QPoint inPage = row->mapTo(route, to);

    ASSERT_TRUE(waitUntil([&] { return route->pos() == QPoint(0, 0); }));
    const QPoint pointer = route->mapTo(host, inPage);
    EXPECT_EQ(controller->toolbarLeft(), pointer.x() - 120);
    EXPECT_EQ(controller->toolbarTop(), pointer.y() - 20);
    SelectionToolbar* toolbar = page->toolbar();
    EXPECT_TRUE(toolbar->isVisible());
    EXPECT_EQ(toolbar->mapTo(host, QPoint(0, 0)).x(), pointer.x() - 120);
    EXPECT_EQ(toolbar->y(), pointer.y() - 20); // in the page body, below the title bar
    const QString selected = controller->selectedText;
    QTest::mouseClick(page->toolbar()->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), selected);
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("已复制到剪贴板"));
    EXPECT_FALSE(controller->toolbarVisible());

    // A tap with nothing selected closes it.
    row = page->list()->viewport()->findChild<velmora_common::MatchTextView*>();
    ASSERT_NE(row, nullptr);
    // Press and release fall on one point, so nothing new is selected and the old selection has to
    // be cleared.
    QTest::mouseClick(row, Qt::LeftButton, {}, from);
    EXPECT_TRUE(controller->selectedText.isEmpty());
    EXPECT_FALSE(controller->toolbarVisible());
}

} // namespace
