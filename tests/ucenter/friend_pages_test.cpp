// The friend request, the received requests, the personal data page and the friend chat.
#include "ucenter_fixture.h"

#include "../im_core/im_fixture.h"
#include "components/common/elided_label.h"
#include "manager/im_manager.h"
#include "pages/my_friend/add_friend/friend_verification/friend_verification_logic.h"
#include "pages/my_friend/add_friend/friend_verification/friend_verification_page.h"
#include "pages/my_friend/friend_chat/friend_chat_logic.h"
#include "pages/my_friend/friend_chat/friend_chat_page.h"
#include "pages/my_friend/friend_chat/markdown_bubble_text.h"
#include "pages/my_friend/new_friend/new_friend_logic.h"
#include "pages/my_friend/new_friend/new_friend_page.h"
#include "pages/my_friend/personal_data/personal_data_logic.h"
#include "pages/my_friend/personal_data/personal_data_page.h"
#include "widgets/chat/emoji/chat_emoji_view.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUuid>

namespace {

// Looks through the widgets of the whole application, because a dialog's button need not be a
// child of the page that opened it. Null means not shown yet, which suits polling. The order of
// allWidgets is not defined, so the text should belong to one visible button at a time.
QPushButton* visiblePushButton(const QString& text)
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* button = qobject_cast<QPushButton*>(widget); button && button->text() == text && button->isVisible())
            return button;
    return nullptr;
}

// Creates a user who is not yet a friend. Each test then adds the relation it needs: a friendship,
// a request, or none at all for a stranger.
QString newPerson(const char* nickname)
{
    const QString id = QStringLiteral("p-") + QUuid::createUuid().toString(QUuid::Id128).left(10);
    im_fixture::control({{"command", "addUser"}, {"userID", id.toStdString()}, {"nickname", nickname}});
    return id;
}

} // namespace

// People, requests and messages are put into the IM service first and the page is opened
// afterwards, so what it shows comes from its own loading. The ID returned for each person links
// the two sides.
class FriendPagesTest : public UcenterTest {
protected:
    void SetUp() override
    {
        UcenterTest::SetUp();
        ASSERT_NE(openMainWindow(), nullptr);
    }

    // The arguments carry what the page works on, such as a user ID or a whole record. As null
    // stands for a route that was not reached, callers assert on the result first.
    template <typename Page> Page* open(const char* route, const RouteArguments& arguments = {})
    {
        Router::instance().toNamed(QLatin1String(route), arguments);
        return onRoute(route) ? currentPage<Page>() : nullptr;
    }
};

TEST_F(FriendPagesTest, AFriendRequestKeepsToTwentyUnitsAndGoesToTheRecordsUser)
{
    const QString target = newPerson("新朋友");
    auto* page = open<FriendVerificationPage>("/friend_verification", {{"data", QVariantMap{{"userID", target}}}});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->counter()->text(), QStringLiteral("0/20"));
    // Nothing has been typed yet, so the page asks for a text and stays where it is.
    page->sendButton()->click();
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("请输入验证信息"));
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/friend_verification"));

    // Thirty characters go in at once, as with a paste: ten Chinese ones, ten letters and ten
    // digits. The limit counts both scripts alike, so the digits are cut and twenty remain.
    page->field()->insertPlainText(QStringLiteral("一二三四五六七八九十abcdefghij0123456789"));
    EXPECT_EQ(page->field()->toPlainText(), QStringLiteral("一二三四五六七八九十abcdefghij"));
    // The cut must leave the cursor at the end of the kept text and not send it back to the start.
    EXPECT_EQ(page->field()->textCursor().position(), 20);
    EXPECT_EQ(page->counter()->text(), QStringLiteral("20/20"));

    QList<FriendApplicationInfo> announced;
    QObject context;
    // The listener is in place before the request is sent, so the announcement cannot be missed.
    im()->friendApplicationChangedSubject.listen(
        &context, [&](const FriendApplicationInfo& info) { announced.append(info); });
    // Three spaces are a valid text here, unlike on the feedback page. They are neither refused
    // nor trimmed and arrive as reqMsg unchanged.
    page->field()->setPlainText(QStringLiteral("   "));
    page->sendButton()->click();
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("发送中.."));
    ASSERT_TRUE(onRoute("/app_main"));
    EXPECT_EQ(Overlay::instance().snackbarTitle(), QStringLiteral("提示"));
    EXPECT_EQ(Overlay::instance().snackbarMessage(), QStringLiteral("验证信息已发送"));
    // The announcement may come later than the page change, and others may arrive beside it, so
    // the wait looks for one that fits both the receiver and the text.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return std::any_of(announced.cbegin(), announced.cend(), [&](const FriendApplicationInfo& info) {
            return info.toUserID == target && info.reqMsg == QStringLiteral("   ");
        });
    }));

    // A refusal keeps the page and its text.
    page = open<FriendVerificationPage>(
        "/friend_verification", {{"data", QVariantMap{{"id", devserver::demo::kUserId}, {"nickname", "我"}}}});
    // This record names its user under "id", where the first one used "userID"; the page accepts
    // either key.
    ASSERT_NE(page, nullptr);
    page->field()->setPlainText(QStringLiteral("你好"));
    page->sendButton()->click();
    ASSERT_TRUE(testing_support::waitUntil([] { return Overlay::instance().kind() == Overlay::Kind::Toast; }));
    // The prefix is the page's own wording; the reason after it is left open.
    EXPECT_TRUE(Overlay::instance().text().startsWith(QStringLiteral("添加失败,")));
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/friend_verification"));
    EXPECT_EQ(page->field()->toPlainText(), QStringLiteral("你好"));
}

TEST_F(FriendPagesTest, ReceivedRequestsAreAnsweredRowByRow)
{
    const QString first = newPerson("申请甲");
    const QString second = newPerson("申请乙");
    // One request carries a message with markup and the other none, which covers both forms of a
    // row.
    im_fixture::control(
        {{"command", "friendApplication"}, {"fromUserID", first.toStdString()}, {"reqMsg", "<b>你好</b>"}});
    im_fixture::control({{"command", "friendApplication"}, {"fromUserID", second.toStdString()}});
    auto* page = open<NewFriendPage>("/new_friend");
    ASSERT_NE(page, nullptr);
    // At least two, as the account may hold further requests; the rows are therefore picked by
    // name and not by position.
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->rows().size() >= 2; }));
    // Searches the current rows at each call. An answer may rebuild them, so a row kept in a
    // variable could be stale by the next step.
    const auto rowOf = [&](const QString& name) -> QWidget* {
        for (QWidget* row : page->rows())
            if (row->findChild<QLabel*>(QStringLiteral("newFriendName"))->text() == name)
                return row;
        return nullptr;
    };
    ASSERT_NE(rowOf(QStringLiteral("申请甲")), nullptr);
    // The message must reach the label with its tags intact, as the sender wrote it.
    EXPECT_EQ(rowOf(QStringLiteral("申请甲"))->findChild<QLabel*>(QStringLiteral("newFriendMessage"))->text(),
        QStringLiteral("<b>你好</b>"));
    // Without a message the label is left out altogether instead of being shown empty.
    EXPECT_EQ(rowOf(QStringLiteral("申请乙"))->findChild<QLabel*>(QStringLiteral("newFriendMessage")), nullptr);

    // A tap outside the dialog decides nothing.
    rowOf(QStringLiteral("申请甲"))->findChild<QPushButton*>(QStringLiteral("newFriendAccept"))->click();
    ASSERT_TRUE(testing_support::waitUntil([] { return Router::instance().isDialogOpen(); }));
    tapBarrier();
    ASSERT_TRUE(testing_support::waitUntil([] { return !Router::instance().isDialogOpen(); }));

    // Using the same button again relies on the dismissed dialog having left the request
    // unanswered.
    rowOf(QStringLiteral("申请甲"))->findChild<QPushButton*>(QStringLiteral("newFriendAccept"))->click();
    QPushButton* agree = nullptr;
    // The assignment inside the condition keeps the button for the click below; it stays null
    // until the dialog is up.
    ASSERT_TRUE(testing_support::waitUntil([&] { return (agree = visiblePushButton(QStringLiteral("同意"))); }));
    agree->click();
    // The row is checked for null first, since it may be absent for a moment while the list is
    // renewed.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        QWidget* row = rowOf(QStringLiteral("申请甲"));
        return row && row->findChild<QLabel*>(QStringLiteral("newFriendState"));
    }));
    EXPECT_TRUE(rowOf(QStringLiteral("申请甲"))
                    ->findChild<QLabel*>(QStringLiteral("newFriendState"))
                    ->text()
                    .contains(QStringLiteral("已同意")));
    EXPECT_EQ(Overlay::instance().snackbarMessage(), QStringLiteral("已添加好友：申请甲"));

    // Refused elsewhere meanwhile: the IM service refuses the answer and the row keeps "接受".
    testing_support::await(Velmora::iMManager().friendshipManager.refuseFriendApplication(second));
    rowOf(QStringLiteral("申请乙"))->findChild<QPushButton*>(QStringLiteral("newFriendAccept"))->click();
    QPushButton* refuse = nullptr;
    ASSERT_TRUE(testing_support::waitUntil([&] { return (refuse = visiblePushButton(QStringLiteral("拒绝"))); }));
    refuse->click();
    // The snackbar from the accepted request may still be up, so the wait is for the error title
    // and not for just any snackbar.
    ASSERT_TRUE(
        testing_support::waitUntil([] { return Overlay::instance().snackbarTitle() == QStringLiteral("错误提示"); }));
    EXPECT_TRUE(Overlay::instance().snackbarMessage().startsWith(QStringLiteral("拒绝添加好友失败：")));
    // After the failed answer the row must not claim a result: its button is still there.
    EXPECT_NE(rowOf(QStringLiteral("申请乙"))->findChild<QPushButton*>(QStringLiteral("newFriendAccept")), nullptr);
}

TEST_F(FriendPagesTest, PersonalDataShowsAFriendsAvatarAndNameOnly)
{
    const QString friendId = newPerson("资料好友");
    im_fixture::control({{"command", "makeFriend"}, {"userID", friendId.toStdString()}});
    const QString stranger = newPerson("路人");
    // A friend's name is filled in, while a stranger's stays empty although that user exists and
    // has a nickname.
    const struct {
        QString id;
        QString name;
    } cases[] = {{friendId, QStringLiteral("资料好友")}, {stranger, QString()}};
    for (const auto& c : cases) {
        auto* page = open<PersonalDataPage>("/personal_data", {{"data", c.id}});
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(testing_support::waitUntil([&] { return page->nameValue()->text() == c.name; }));
        // The same six captions appear in both cases, whether or not there are values to go with
        // them.
        EXPECT_EQ(page->labels(), (QStringList{"头像", "姓名", "性别", "生日", "手机号码", "邮箱"}));
        // Going back to the main page gives the next case the same starting point.
        Router::instance().back();
        ASSERT_TRUE(onRoute("/app_main"));
    }
}

// A name longer than the row ends in an ellipsis inside the page, at every width.
TEST_F(FriendPagesTest, PersonalDataEndsALongNameWithAnEllipsis)
{
    const QString friendId = newPerson("华东区渠道拓展计划项目组的资深客户经理兼区域销售总监助理，"
                                       "同时负责华南区与西南区的渠道培训、门店巡检和年度经营分析会材料");
    im_fixture::control({{"command", "makeFriend"}, {"userID", friendId.toStdString()}});
    auto* page = open<PersonalDataPage>("/personal_data", {{"data", friendId}});
    ASSERT_NE(page, nullptr);
    // The object name finds the widget, and the cast makes sure that it is the eliding label,
    // whose shownText is needed below.
    auto* name = qobject_cast<ElidedLabel*>(page->findChild<QWidget*>(QStringLiteral("personalDataName")));
    ASSERT_NE(name, nullptr);
    // text() holds the full name, which arrives with the loaded data; before that there is nothing
    // to shorten.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !name->text().isEmpty(); }));
    for (const int width : {420, 600, 900}) {
        SCOPED_TRACE(width);
        page->window()->resize(width, 700);
        ASSERT_TRUE(testing_support::waitUntil([&] { return page->width() <= width; }));
        // The label may sit inside nested layouts, so its rectangle is converted to page
        // coordinates before it is compared with the page's edge.
        const QRect onPage(name->mapTo(page, QPoint(0, 0)), name->size());
        // On a page 420 wide the label's right edge must not lie beyond 404.
        EXPECT_LE(onPage.right(), page->width() - 16);
        EXPECT_TRUE(name->shownText().endsWith(QStringLiteral("…"))) << name->shownText().toStdString();
        // Guards against a label squeezed down to little more than the ellipsis, which would
        // satisfy the two checks above.
        EXPECT_GT(name->width(), 100);
    }
    Router::instance().back();
    ASSERT_TRUE(onRoute("/app_main"));
}

TEST_F(FriendPagesTest, TheFriendChatShowsOnePageSendsTextsAndInsertsEmoji)
{
    const QString peer = newPerson("周航");
    const std::string peerId = peer.toStdString();
    im_fixture::control({{"command", "makeFriend"}, {"userID", peerId}});
    // A notice of type 1201 is part of the conversation but must not become a row.
    im_fixture::control({{"command", "recvMessage"}, {"sendID", peerId},
        {"message", {{"contentType", 1201}, {"notificationElem", {{"detail", "{}"}}}}}});
    im_fixture::control({{"command", "recvMessage"}, {"sendID", peerId}, {"text", "| a | b |\n|---|---|\n| 1 | 2 |"}});
    im_fixture::control(
        {{"command", "recvMessage"}, {"sendID", peerId}, {"text", "<img src=\"http://127.0.0.1:1/x.png\">看图"}});
    // The picture has an empty address, so there is no image behind its bubble.
    const Json picture{{"contentType", 102}, {"pictureElem", {{"sourcePicture", {{"url", ""}}}}}};
    im_fixture::control({{"command", "recvMessage"}, {"sendID", peerId}, {"message", picture}});

    auto* page = open<FriendChatPage>("/friend_chat", {{"userId", peer}, {"name", "周航"}, {"avatar", ""}});
    ASSERT_NE(page, nullptr);
    // Four messages were received and three rows are expected, because the notice is left out.
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->rows().size() == 3; }));
    EXPECT_TRUE(page->logic()->conversationID.contains(peer));
    QStringList texts;
    for (const MarkdownBubbleText* text : page->findChildren<MarkdownBubbleText*>())
        texts.append(text->toPlainText());
    // The three bubbles are the table, the text with the tag and the picture. The checks below
    // filter and count, so they do not depend on the order in which findChildren returns them.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts.filter(QStringLiteral("<img src=")).size(), 1); // a tag shows as text
    EXPECT_EQ(texts.count(QString()), 1); // a picture: an empty bubble
    // A row's object name records its side; so far everything comes from the other person.
    for (QWidget* row : page->rows())
        EXPECT_EQ(row->objectName(), QStringLiteral("friendChatTheirs"));

    page->sendButton()->click();
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("请输入"));

    // An emoji replaces the selection; the cursor stands after it.
    page->inputField()->setPlainText(QStringLiteral("你好吗"));
    // textCursor() returns a copy. Moving it with KeepAnchor from 1 to 2 selects the second
    // character, and the field takes up the selection when the copy is set back.
    QTextCursor cursor = page->inputField()->textCursor();
    cursor.setPosition(1);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    page->inputField()->setTextCursor(cursor);
    page->emojiButton()->click();
    EXPECT_TRUE(page->emojiPicker()->isVisibleTo(page));
    EXPECT_EQ(page->emojiPicker()->emojiSize(), 24);
    EXPECT_EQ(page->emojiPicker()->noRecents()->text(), QStringLiteral("No Recents"));
    // The slot is called directly, so the test does not depend on where the picker draws this
    // emoji.
    page->onEmojiSelected(QStringLiteral("😀"));
    EXPECT_EQ(page->inputField()->toPlainText(), QStringLiteral("你😀吗"));
    // Positions count UTF-16 units, and the emoji takes two of them: one for the first character
    // plus two gives 3.
    EXPECT_EQ(page->inputField()->textCursor().position(), 3);
    // The picker's backspace button leaves the typed text as it is.
    page->emojiPicker()->backspaceButton()->click();
    EXPECT_EQ(page->inputField()->toPlainText(), QStringLiteral("你😀吗"));

    page->sendButton()->click();
    // The sent text joins the three received rows as the last one, now on the user's own side, and
    // the input is emptied.
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->rows().size() == 4; }));
    EXPECT_EQ(page->rows().last()->objectName(), QStringLiteral("friendChatMine"));
    EXPECT_TRUE(page->inputField()->toPlainText().isEmpty());
}

TEST(FriendChatHistory, DropsFriendAddedNoticesAndKeepsWhatWasSentMeanwhileOnce)
{
    // Sets just the ID and the type, which is enough to tell the messages apart and to mark one of
    // them as a notice.
    const auto message = [](const char* id, qint64 type) {
        Message made;
        made.clientMsgID = QString::fromLatin1(id);
        made.contentType = type;
        return made;
    };
    const auto ids = [](const QList<Message>& messages) {
        QStringList out;
        for (const Message& shown : messages)
            out.append(shown.clientMsgID.value_or(QString()));
        return out;
    };
    const QList<Message> history{message("a", 101), message("notice", 1201), message("sent-1", 101)};
    // "sent-1" is in both lists, like a message sent while the history was loading and already
    // contained in the answer.
    const QList<Message> meanwhile{message("sent-1", 101), message("sent-2", 101)};
    // The notice is dropped, "sent-1" appears once at its place in the history, and "sent-2",
    // which the history lacks, follows at the end.
    EXPECT_EQ(ids(FriendChatLogic::mergeHistory(history, meanwhile)), (QStringList{"a", "sent-1", "sent-2"}));
    // With an empty history the messages sent meanwhile must all survive, in their order.
    EXPECT_EQ(ids(FriendChatLogic::mergeHistory({}, meanwhile)), (QStringList{"sent-1", "sent-2"}));
}
