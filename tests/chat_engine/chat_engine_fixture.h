// A workspace ChatEngine on the devserver: signed in, one conversation of two messages with server
// ids, and helpers to wait for its reply.
#pragma once

#include "../server_access/network_fixture.h"

#include "components/chat_engine/chat_engine.h"
#include "framework/overlay.h"
#include "pages/project_info/project_manager/workspace_chat_config.h"

#include <memory>

class ChatEngineTest : public NetworkTest {
public:
    static constexpr auto kStreamPath = "/im-p/api/v1/project/p/cel";
    static constexpr auto kSocketPath = "/im-p/api/v1/project/p/chat_or_expert";

protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        useQuietSocket();
        signIn();
        engine = makeEngine(workspaceChatConfig());
    }

    std::unique_ptr<ChatEngine> makeEngine(ChatEngineConfig config)
    {
        auto made = std::make_unique<ChatEngine>(std::move(config));
        made->projectId = QStringLiteral("p-1");
        made->sessionId = QStringLiteral("100001");
        made->source.model2 = QStringLiteral("m2");
        made->setMessages(history());
        return made;
    }

public:
    using NetworkTest::server;

    // A question and a model answer with server ids; the answer has a sibling.
    static std::vector<Json> history()
    {
        return {Json{{"id", "100002"}, {"role", "user"}, {"content", {{"content", "旧问题"}}}, {"ex", "[]"},
                    {"path", "100001_100002"}, {"pid", "100001"}, {"level_ids", "100003_100009"}},
            Json{{"id", "100003"}, {"role", "assistant"}, {"content", {{"content", "旧回答"}}},
                {"path", "100001_100002_100003"}, {"pid", "100002"}}};
    }

protected:
    bool waitForReplyEnd()
    {
        return testing_support::waitUntil([&] { return !engine->isAnswering(); });
    }

    static QString toastText() { return Overlay::instance().text(); }

    std::unique_ptr<ChatEngine> engine;
};
