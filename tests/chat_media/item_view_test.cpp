// The message row: content by kind, menu entries by kind and owner, today's time, the send
// state of own rows, and an open menu closing when the input's focus changes.
#include "widgets/chat/chat_item_view.h"
#include "widgets/chat/chat_message_model.h"
#include "widgets/chat/chat_picture_view.h"
#include "widgets/chat/hint/chat_hint_text_view.h"
#include "widgets/chat/keyboard_visibility.h"
#include "widgets/chat/menu/chat_long_press_menu.h"
#include "widgets/chat/menu/custom_popup_menu.h"
#include "widgets/chat/row/chat_item_container.h"
#include "widgets/chat/row/chat_row_parts.h"
#include "widgets/chat/text/chat_text.h"

#include "await.h"

#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::waitUntil;
using velmora_common::ChatHintTextView;
using velmora_common::ChatItemContainer;
using velmora_common::ChatItemView;
using velmora_common::ChatItemViewInputs;
using velmora_common::ChatMessageModel;
using velmora_common::ChatPictureView;
using velmora_common::ChatText;
using velmora_common::CustomTypeInfo;
using velmora_common::KeyboardVisibility;
using velmora_common::MsgStreamEv;

namespace {

// Builds single message rows from in-memory messages and checks their content widget, menu
// entries, time, send state and reaction to focus. rowMessage makes the message and rowInputs adds
// the viewer "me", so the sender alone decides whether a row is the viewer's own: "peer" by
// default, "me" for own rows. Later changes reach a row through what it was given or through
// shared objects: a status stream, a callback into the list's model, or the KeyboardVisibility
// instance. Results that arrive through the event loop are waited for.
Message rowMessage(qint64 type, const QString& sender = QStringLiteral("peer"))
{
    Message message;
    message.clientMsgID = QStringLiteral("row-1");
    message.contentType = type;
    message.sendID = sender;
    message.senderNickname = QStringLiteral("小王");
    message.sendTime = QDateTime::currentMSecsSinceEpoch();
    // Status 2 is the settled state; the send-state test sets 1 for a message being sent and 3 for
    // a failed one.
    message.status = 2;
    // Text alone gets its element. Picture and file rows are built from messages without one, so
    // their views have to cope with it missing.
    if (type == 101) {
        message.textElem = TextElem{};
        message.textElem->content = QStringLiteral("你好");
    }
    return message;
}

ChatItemViewInputs rowInputs(Message message)
{
    ChatItemViewInputs inputs;
    inputs.message = std::move(message);
    inputs.selfUserID = QStringLiteral("me");
    return inputs;
}

TEST(ChatItemViewTest, ContentByKind)
{
    // Kinds 999 and 1519 both end in a ChatText inside the container, while 1000 is a hint that
    // stands without one.
    const struct {
        qint64 type;
        bool container;
        const char* content;
    } cases[] = {
        {101, true, "ChatText"},
        {999, true, "ChatText"},
        {1519, true, "ChatText"},
        {1000, false, "ChatHintTextView"},
        {102, true, "ChatPictureView"},
        {105, true, "ChatFileView"},
    };
    for (const auto& item : cases) {
        ChatItemView row(rowInputs(rowMessage(item.type)));
        EXPECT_EQ(row.container() != nullptr, item.container) << item.type;
        // Class names are compared through the meta object, which reports them with their
        // namespace, hence the prefix.
        EXPECT_STREQ(
            row.content()->metaObject()->className(), (QByteArray("velmora_common::") + item.content).constData())
            << item.type;
    }
    ChatItemView unsupported(rowInputs(rowMessage(999)));
    // The cast is valid because kind 999 yields a ChatText, which the table above checks.
    EXPECT_EQ(static_cast<ChatText*>(unsupported.content())->plainText(), QStringLiteral("暂不支持的消息类型"));
}

TEST(ChatItemViewTest, CustomRowsInAndOutOfTheContainer)
{
    for (const bool inContainer : {true, false}) {
        ChatItemViewInputs inputs = rowInputs(rowMessage(110));
        QLabel* custom = nullptr;
        inputs.customViewBuilder = [&](const Message&) -> std::optional<CustomTypeInfo> {
            custom = new QLabel(QStringLiteral("custom"));
            // The last field decides whether the custom widget sits in the container.
            return CustomTypeInfo{custom, false, inContainer};
        };
        ChatItemView row(std::move(inputs));
        // Compares pointers: the row must use the very widget the builder made, and must have
        // called the builder by the end of its construction.
        EXPECT_EQ(row.content(), custom);
        EXPECT_EQ(row.container() != nullptr, inContainer);
    }
    ChatItemViewInputs none = rowInputs(rowMessage(110));
    // A builder that returns nothing leads to the same ChatText in a container as an unknown kind.
    none.customViewBuilder = [](const Message&) { return std::optional<CustomTypeInfo>(); };
    ChatItemView unsupported(std::move(none));
    EXPECT_NE(unsupported.container(), nullptr);
    EXPECT_STREQ(unsupported.content()->metaObject()->className(), "velmora_common::ChatText");
}

TEST(ChatItemViewTest, MenuEntriesByKindAndOwner)
{
    const auto texts = [](const ChatItemView& row) {
        QStringList labels;
        for (const auto& menu : row._menusItem())
            labels << menu.text;
        return labels;
    };
    ChatItemView ownText(rowInputs(rowMessage(101, QStringLiteral("me"))));
    // The order counts too, since whole lists are compared.
    EXPECT_EQ(texts(ownText),
        QStringList({QStringLiteral("复制"), QStringLiteral("删除"), QStringLiteral("转发"), QStringLiteral("知识库"),
            QStringLiteral("回复"), QStringLiteral("撤回"), QStringLiteral("多选"), QStringLiteral("资料库"),
            QStringLiteral("生成项目")}));
    ChatItemView peerText(rowInputs(rowMessage(101)));
    // The nine entries of an own text less "撤回", which a peer's message does not offer, make
    // eight.
    EXPECT_EQ(texts(peerText).size(), 8);
    EXPECT_FALSE(texts(peerText).contains(QStringLiteral("撤回")));
    ChatItemView ownMention(rowInputs(rowMessage(106, QStringLiteral("me"))));
    // An own message of kind 106 has two entries fewer than an own text, 9 - 2 = 7; "知识库" is one
    // of them.
    EXPECT_EQ(texts(ownMention).size(), 7);
    EXPECT_FALSE(texts(ownMention).contains(QStringLiteral("知识库")));
}

TEST(ChatItemViewTest, TodaysTimeHasSecondsAndNamesFallBack)
{
    ChatItemViewInputs inputs = rowInputs(rowMessage(101));
    inputs.showPeerNickname = true;
    ChatItemView row(std::move(inputs));
    ASSERT_NE(row.container(), nullptr);
    // The expected text comes from the message's own time and not from the clock, so a second
    // passing in between does no harm.
    const QString today = QDateTime::fromMSecsSinceEpoch(*row.message().sendTime).toString(QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(row.container()->nicknameView()->timeText(), today);
    EXPECT_EQ(row.container()->nicknameView()->shownNickname(), QStringLiteral("小王"));
}

TEST(ChatItemViewTest, OwnRowsShowTheirSendState)
{
    // Declared before the row, which holds a pointer to it, so that it is destroyed after the row.
    PublishSubject<MsgStreamEv<bool>> status;
    int resent = 0;
    Message sending = rowMessage(101, QStringLiteral("me"));
    sending.status = 1;
    ChatItemViewInputs inputs = rowInputs(sending);
    inputs.sendStatusStream = &status;
    inputs.onResend = [&] { ++resent; };
    ChatItemView row(std::move(inputs));
    row.resize(600, 120);
    row.show();
    EXPECT_EQ(row.sendState(), ChatItemView::SendState::sending);
    ASSERT_NE(row.sendStateView(), nullptr);

    // Events carry a message id. The first belongs to another message; the second names this row,
    // and its false means that sending failed.
    status.add({QStringLiteral("other"), false});
    status.add({QStringLiteral("row-1"), false});
    ASSERT_TRUE(waitUntil([&] { return row.sendState() == ChatItemView::SendState::failed; }));
    // Without a position the click goes to the middle of the view. It asks for a resend through
    // onResend, and the later true event is what clears the mark and removes the view.
    QTest::mouseClick(row.sendStateView(), Qt::LeftButton);
    EXPECT_EQ(resent, 1);
    status.add({QStringLiteral("row-1"), true});
    ASSERT_TRUE(waitUntil([&] { return row.sendState() == ChatItemView::SendState::none; }));
    EXPECT_EQ(row.sendStateView(), nullptr);

    // The same failed status on a peer's message shows nothing, as send states belong to own rows.
    Message failedPeer = rowMessage(101);
    failedPeer.status = 3;
    ChatItemView peer(rowInputs(failedPeer));
    EXPECT_EQ(peer.sendState(), ChatItemView::SendState::none);
}

// The local-file check of an own picture reaches the list's message, so a row built again (scrolled
// away and back) does not ask the file system: the deleted file still counts as there.
TEST(ChatItemViewTest, TheLocalFileCheckIsKeptByTheListForLaterRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("own.png"));
    QImage(40, 30, QImage::Format_RGB32).save(path);
    Message own = rowMessage(102, QStringLiteral("me"));
    own.pictureElem = PictureElem{};
    own.pictureElem->sourcePath = path;
    ChatMessageModel model;
    model.reset({own});
    QSignalSpy changes(&model, &ChatMessageModel::dataChanged);

    // Builds a row the way a list does: from the model's current message, with the row's notes
    // written back into the model. Both halves are needed for a later row to find what an earlier
    // one noted.
    const auto build = [&model] {
        ChatItemViewInputs inputs = rowInputs(model.message(0));
        inputs.onLocalNotes = [&model](const Message& noted) { model.keepLocalNotes(noted); };
        return std::make_unique<ChatItemView>(std::move(inputs));
    };
    auto first = build();
    EXPECT_TRUE(static_cast<ChatPictureView*>(first->content())->showsLocalFile());
    // The note is stored in exMap under "validPath_" plus the path, so it holds for that one file.
    EXPECT_EQ(model.message(0).exMap.value("validPath_" + path.toStdString(), false), true);
    EXPECT_EQ(changes.count(), 0); // a note, not a change to draw

    // With the file gone, a new check on disk would fail, so the second row can show it only by
    // relying on the note.
    QFile::remove(path);
    auto again = build();
    EXPECT_TRUE(static_cast<ChatPictureView*>(again->content())->showsLocalFile());
    EXPECT_EQ(again->message().exMap, model.message(0).exMap);
}

TEST(ChatItemViewTest, FocusingTheInputClosesAnOpenMenu)
{
    ChatItemView row(rowInputs(rowMessage(101)));
    row.popupController()->showMenu();
    EXPECT_TRUE(row.popupController()->showing());
    // Reports the focus change directly, so no input box is needed; the menu must be closed by the
    // time the call returns.
    KeyboardVisibility::instance().report(true);
    EXPECT_FALSE(row.popupController()->showing());
}

} // namespace
