// The knowledge panels on the devserver: signed in, the socket open, the panel's loads answered
// with the records a test gives, and helpers to build a panel and wait for its loads.
#pragma once

#include "../server_access/network_fixture.h"

#include "components/file_write/chat/components/kg_com/kg_com.h"
#include "components/file_write/chat/components/kg_com/kg_com_state.h"
#include "framework/overlay.h"
#include "utils/event_bus.h"
#include "utils/json_qt.h"

#include <memory>

namespace kg_test {

// The fixture and the tests share these paths, so an answer set here and a request counted in a
// test name the same route. The first four are answered by answerLoads, the active, cancel and
// prompt ones in SetUp; kCreatePath gets no answer from the fixture.
inline constexpr auto kListPath = "/im-p/api/v1/project/pkg/list_obj";
inline constexpr auto kThreadPath = "/im-p/api/v1/project/pkg/thread";
inline constexpr auto kUsagePath = "/im-p/api/v1/project/p/statistics";
inline constexpr auto kInfoPath = "/im-p/api/v1/project/info";
inline constexpr auto kCreatePath = "/im-p/api/v1/project/pkg/create";
inline constexpr auto kActivePath = "/im-p/api/v1/project/p/update_kg_active";
inline constexpr auto kCancelPath = "/im-p/api/v1/project/p/cancel_kg";
inline constexpr auto kPromptPath = "/im-p/api/v1/project/p/updata_prompt";

// A ready record of project "p-1".
inline Json file(Json id, int level, int active = 0, Json extra = Json::object())
{
    // The name and the thread id follow from the id: file(5, 3) is "f5.pdf" with thread "t5" at
    // level 3, so a test can tell records apart by id alone.
    Json record{{"id", id}, {"name", "f" + kg_file::idText(id).toStdString() + ".pdf"}, {"ext", "pdf"}, {"size", 100},
        {"level", level}, {"active", active}, {"thread_id", "t" + kg_file::idText(id).toStdString()}, {"type", 1},
        {"project_id", "p-1"}, {"create_time", "2025-03-01 10:00:00"}, {"content", "正文"}};
    // Merged last, so a key in extra replaces the default of the same name, as a test's own
    // "content" does, and a new key such as "source" is added.
    record.update(extra);
    return record;
}

} // namespace kg_test

// Base of the panel tests. It owns every panel opened through open(), which returns only once the
// loads the panel's settings ask for have signalled.
class KgPanelTest : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        useQuietSocket();
        signIn();
        // Twenty seconds keep a notice on show long enough for toast() to read it after a slow
        // wait.
        Overlay::instance().setNoticeDuration(std::chrono::milliseconds(20000));
        WebsocketClient::instance();
        // Tests start with the socket already open, so no connection change falls into their
        // waits.
        ASSERT_TRUE(testing_support::waitUntil([] { return WebsocketClient::instance().isOpen(); }));
        // Loads are answered with empty records until a test calls answerLoads itself; a later
        // call takes the place of the earlier answers.
        answerLoads(Json::object());
        server.answer("POST", kg_test::kActivePath, devserver::Reply::envelope(std::nullopt));
        server.answer("POST", kg_test::kCancelPath, devserver::Reply::envelope(std::nullopt));
        server.answer("POST", kg_test::kPromptPath, devserver::Reply::envelope(std::nullopt));
    }

    void TearDown() override
    {
        // The panels go before the base takes its environment down, and while the members their
        // callbacks capture still exist.
        panels.clear();
        NetworkTest::TearDown();
    }

    // The list answer by layer, the in-progress answer and the usage figures.
    void answerLoads(const Json& lists, const Json& thread = Json::object(),
        const Json& usage = Json{{"num", 0}, {"total", 0}, {"percent", 0}, {"chat_total", 0}, {"active_num", 0}})
    {
        server.answer("GET", kg_test::kListPath, devserver::Reply::envelope(lists));
        server.answer("GET", kg_test::kThreadPath, devserver::Reply::envelope(thread));
        server.answer("POST", kg_test::kUsagePath, devserver::Reply::envelope(usage));
        server.answer("GET", kg_test::kInfoPath, devserver::Reply::envelope(Json{{"id", "p-1"}, {"auto_filter", 0}}));
    }

    // A panel of the face, after its list load answered.
    KgCom* open(KgCom* panel)
    {
        // The fixture takes ownership; the returned pointer stays valid until TearDown clears the
        // list.
        panels.emplace_back(panel);
        panel->resize(480, 700);
        panel->show();
        // Only signals from here on are counted, so the wait relies on the answers arriving later,
        // through the event loop.
        QSignalSpy loaded(panel->state(), &KgComState::changed);
        QSignalSpy header(panel->state(), &KgComState::headerChanged);
        const KgComSettings& settings = panel->state()->settings;
        // The expected number of signals comes from the panel's own settings: a panel that also
        // loads its thread needs two list changes, and one with both header flags set needs two
        // header changes.
        const int loads = settings.loadsThread ? 2 : 1;
        const int headerLoads = int(settings.loadsUsageAtStart) + int(settings.loadsProjectInfo);
        EXPECT_TRUE(testing_support::waitUntil([&] {
            return loaded.count() >= loads && header.count() >= headerLoads;
        })) << loaded.count()
            << " list loads, " << header.count() << " header loads";
        testing_support::deliverQueued(); // the rows built by the last load are shown and laid out
        return panel;
    }

    KgCom* projectPanel()
    {
        return open(KgCom::kgCom(QStringLiteral("p-1"), [this] { ++changes; }));
    }

    static QStringList names(const KgComState& state, int layer)
    {
        QStringList out;
        // The layer index starts at 0 while a record's level starts at 1, so level 3 is layer 2.
        for (const Json& record : state.kgData[size_t(layer)])
            out << kg_file::text(record, "name");
        return out;
    }

    static void fire(const char* name, const QString& data)
    {
        eventBus().fire(BusModel{QString::fromLatin1(name), data});
    }

    static QString toast() { return Overlay::instance().text(); }

    // Counts the calls of the callback that projectPanel hands to its panel.
    int changes = 0;
    std::vector<std::unique_ptr<KgCom>> panels;
};
