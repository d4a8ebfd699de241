// The project conversation page against the stand-in server (demo data) and the real IM bridge
// with the stand-in core: each test signs a fresh IM user in, so that it sees only its own
// messages, and the IM session controller feeds the IM streams.
#pragma once

#include "../project_pages/pages_fixture.h"
#include "config/get_tags.h"
#include "core/controller/app_controller.h"
#include "core/controller/im_controller.h"
#include "im_fixture.h"
#include "manager/im_manager.h"
#include "pages/ai_chat/ai_chat_controller.h"
#include "pages/ai_chat/ai_chat_page.h"
#include "widgets/chat/chat_list_view.h"

class AiChatTest : public PagesTest {
protected:
    void SetUp() override
    {
        im_fixture::resetCore();
        PagesTest::SetUp();
        static int users = 0;
        user = QStringLiteral("chat-%1").arg(++users);
        await(Velmora::iMManager().login(user, QStringLiteral("t-") + user));
        Registry::instance().put(std::make_unique<AppController>());
        im = Registry::instance().put(std::make_unique<IMController>());
    }

public:
    // A text from `sender` to the signed-in user, stamped with `projectId` when given.
    static Json text(const std::string& content, const std::string& projectId = {})
    {
        Json message{{"contentType", 101}, {"textElem", {{"content", content}}}};
        if (!projectId.empty())
            message["ex"] = Json{{"projectID", projectId}}.dump();
        return message;
    }
    static Json receive(const std::string& sender, const Json& message, const std::string& groupID = {})
    {
        Json command{{"command", "recvMessage"}, {"sendID", sender}, {"message", message}};
        if (!groupID.empty())
            command["groupID"] = groupID;
        return im_fixture::control(command);
    }
    static void receiveMany(const std::string& sender, const Json& messages)
    {
        im_fixture::control({{"command", "recvMessages"}, {"sendID", sender}, {"messages", messages}});
    }

protected:
    // The single chat with `peer` in `projectId` ("" for none), as the IM core has it.
    static ConversationInfo singleChat(const QString& peer, const QString& projectId = {})
    {
        return await(Velmora::iMManager().conversationManager.getOneConversation(1, peer, projectId));
    }

    // Opens "/ai_chat" for `conversation` as the conversation list does.
    ChatCom* openChat(const ConversationInfo& conversation, RouteArguments arguments = {})
    {
        velmora_common::GetTags::createChatTag();
        arguments.insert(QStringLiteral("conversationInfo"), QVariant::fromValue(conversation));
        auto* page = open<AiChatPage>(QStringLiteral("/ai_chat"), arguments);
        return page->chatCom();
    }

    // `page` once it has entered: its first messages came, or the wait for them ended.
    static ChatCom* entered(ChatCom* page)
    {
        EXPECT_TRUE(waitUntil([page] { return page->isVisible(); }));
        return page;
    }

    // The texts of the listed messages, oldest first.
    static QStringList texts(const AiChatController& controller)
    {
        QStringList list;
        for (const Message& message : controller.messageList.oldestFirst())
            list.append(message.textElem && message.textElem->content ? *message.textElem->content : QString());
        return list;
    }

    QString user;
    IMController* im = nullptr;
};
