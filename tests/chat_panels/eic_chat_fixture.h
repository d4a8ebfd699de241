// The external-information chat's controller on the stand-in server, started on a log of a root,
// a question (loaded in edit mode) and its answer with a sibling; helpers that read the streamed
// requests.
#pragma once

#include "../project_pages/pages_fixture.h"

#include "components/eic/chat/eic_chat_config.h"
#include "components/eic/chat/eic_chat_view_controller.h"
#include "devserver/reply.h"
#include "utils/web_view/embedded_web_view.h"

inline constexpr auto kEicLog = "/im-p/api/v1/project/kg/chat/log";
inline constexpr auto kEicSwitch = "/im-p/api/v1/project/kg/chat/switch";
inline constexpr auto kEicDelete = "/im-p/api/v1/project/kg/chat/delete";

// The text of a JSON string ("" for anything else).
inline QString eicText(const Json& value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

inline Json eicMessage(const char* role, const char* id, const char* path, const char* text, const char* levelIds = "")
{
    return Json{{"role", role}, {"id", id}, {"path", path}, {"pid", "300001"}, {"level_ids", levelIds}, {"ex", ""},
        {"content", {{"content", text}}}};
}

// A root, a question and its answer with a sibling.
inline Json eicLog()
{
    Json question = eicMessage("user", "300002", "300001_300002", "问一", "300003_300005");
    question["edit"] = true; // loading leaves no message in edit mode
    return Json::array({eicMessage("assistant", "300001", "300001", "开始", "300002"), question,
        eicMessage("assistant", "300003", "300001_300002_300003", "答一")});
}

class EicChat : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        setEmbeddedWebViewFactory([](QWidget*) { return nullptr; });
        server.answer("GET", QString::fromLatin1(kEicLog), devserver::Reply::envelope(eicLog()));
        server.answer("POST", QString::fromLatin1(eic_chat::kStreamPath),
            devserver::Reply::stream({devserver::streamEvent({{"event", "end"}, {"data", {{"content", "完"}}}})}));
        start();
    }

    // The controller for project 3106 once its log has loaded.
    virtual void start()
    {
        controller = Registry::instance().put(std::make_unique<EICChatViewController>());
        controller->initState(QStringLiteral("3106"));
        EXPECT_TRUE(waitUntil([&] { return controller->engine().messages().size() == 3; }));
        EXPECT_TRUE(waitUntil([] { return Overlay::instance().kind() != Overlay::Kind::Loading; }));
        server.clearRequests();
    }

    void TearDown() override
    {
        Registry::instance().remove<EICChatViewController>();
        setEmbeddedWebViewFactory({});
        PagesTest::TearDown();
    }

    // The keys of the last streamed body, in order.
    std::vector<std::string> sentKeys()
    {
        std::vector<std::string> keys;
        const Json body = sentBody();
        for (const auto& entry : body.items())
            keys.push_back(entry.key());
        return keys;
    }

    Json sentBody()
    {
        const auto requests = server.requestsTo(QString::fromLatin1(eic_chat::kStreamPath));
        return requests.isEmpty() ? Json() : Json::parse(requests.last().body.toStdString());
    }

    void waitForEnd()
    {
        ASSERT_TRUE(waitUntil([&] { return !controller->engine().isAnswering(); }));
    }

    // The content map of the message at `index` (the last when -1).
    Json contentAt(int index = -1)
    {
        const MessageStore& messages = controller->engine().messages();
        return messages.at(index < 0 ? messages.size() - 1 : index).value("content", Json::object());
    }

    EICChatViewController* controller = nullptr;
};
