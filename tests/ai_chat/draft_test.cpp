// What is typed in a chat and not sent: kept with its conversation in the IM core's store.
#include "ai_chat_fixture.h"
#include "typing.h"

#include "widgets/chat/input/chat_input_box.h"

// A message typed and not sent stays with its chat: the other chat keeps its own, the text is back
// on every return (read again from the core's store), and a send empties it.
TEST_F(AiChatTest, AHalfTypedMessageStaysWithItsChat)
{
    const ConversationInfo first = singleChat(QStringLiteral("drafter-a"));
    const ConversationInfo second = singleChat(QStringLiteral("drafter-b"));
    const auto field = [](ChatCom* chat) { return chat->inputBox()->textField(); };
    const auto shows
        = [&](ChatCom* chat, const QString& text) { return waitUntil([&] { return field(chat)->rawText() == text; }); };
    ChatCom* chat = openChat(first);
    testing_support::typeInto(field(chat), QStringLiteral("明天的会"));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Router::instance().back();
        chat = openChat(second);
        if (round == 0) {
            testing_support::typeInto(field(chat), QStringLiteral("收到"));
        } else {
            EXPECT_TRUE(shows(chat, QStringLiteral("收到"))) << field(chat)->rawText().toStdString();
        }
        Router::instance().back();
        chat = openChat(first);
        EXPECT_TRUE(shows(chat, QStringLiteral("明天的会"))) << field(chat)->rawText().toStdString();
    }
    EXPECT_EQ(singleChat(QStringLiteral("drafter-a")).draftText, QStringLiteral("明天的会"));

    await(chat->controller()->sendTextMsg());
    ASSERT_TRUE(shows(chat, QString()));
    Router::instance().back();
    chat = openChat(first);
    ASSERT_TRUE(waitUntil([&] { return singleChat(QStringLiteral("drafter-a")).draftText == QString(); }));
    EXPECT_EQ(field(chat)->rawText(), QString());
}
