// The report page on the demo stand-in server: signed in as the demo user, the socket open, the
// route "/file_write" shown in a 1408-wide host, a chat double in place of the page's chat link
// when a test wants one, and helpers for what the server received.
#pragma once

#include "../server_access/network_fixture.h"

#include "devserver/demo/demo.h"
#include "devserver/demo/session.h"
#include "framework/overlay.h"
#include "model/bus_model.h"
#include "pages/project_report/project_report_logic.h"
#include "pages/project_report/project_report_page.h"
#include "pages/project_report/report_chat_link.h"
#include "utils/event_bus.h"
#include "utils/json_qt.h"

#include "requests_sent.h"

#include <fake_file_dialogs.h>

// Stands in for the chapter chat beside the page.
class FakeReportChat : public ReportChatLink {
public:
    // Set by a test to pretend that an answer is running, and cleared again by stopAnswering().
    bool answering = false;
    int sandboxCloses = 0;
    int clears = 0;
    int stops = 0;

    bool isAnswering() const override { return answering; }
    // Counts closings and ignores openings: false adds 1 and true adds 0.
    void showSandboxChange(bool open) override { sandboxCloses += open ? 0 : 1; }
    void clearLogList() override { ++clears; }
    // Counts the call and ends the pretended answer at once, so a following isAnswering() gives
    // false.
    void stopAnswering() override
    {
        ++stops;
        answering = false;
    }
};

// SetUp() prepares the server, the sign-in, the route and the host window, but opens no page. A
// test calls openPage() first: it fills page and logic, which are null until then and which node()
// and shared() read.
class ReportTest : public NetworkTest {
protected:
    static constexpr auto kReport = "501";
    static constexpr auto kProject = "p-1";
    static constexpr auto kTreePath = "/im-p/api/v1/project/report_outline/tree";
    static constexpr auto kEditPath = "/im-p/api/v1/project/report_outline/edit";
    static constexpr auto kTaskPath = "/im-p/api/v1/project/report_task/edit";

    void SetUp() override
    {
        NetworkTest::SetUp();
        useQuietSocket();
        devserver::demo::install(server);
        Global::token
            = UserTokenModel{QString::number(devserver::demo::kUserId), QString::fromLatin1(devserver::demo::kImToken),
                QString::fromLatin1(devserver::demo::kToken), QString::fromLatin1(devserver::demo::kOpenId)};
        // A notice stays for a minute, so toast() can still read it after a test has waited for
        // requests.
        Overlay::instance().setNoticeDuration(std::chrono::milliseconds(60000));
        // The route holds a factory, so the page is built when a test navigates to it and not
        // during SetUp().
        Router::instance().addRoutes(
            {{QStringLiteral("/file_write"), [] { return static_cast<QWidget*>(new ProjectReportPage); }}});
        host.resize(1408, 800);
        host.show();
    }

    ProjectReportPage* openPage(const QString& reportId = QString::fromLatin1(kReport))
    {
        // Counting starts with the page's own loading requests, whatever was sent before.
        server.clearRequests();
        Router::instance().toNamed(QStringLiteral("/file_write"),
            {{QStringLiteral("project_id"), QString::fromLatin1(kProject)}, {QStringLiteral("report_id"), reportId},
                {QStringLiteral("type"), QStringLiteral("1")}});
        // The cast gives null when another page or none is shown. That is thrown as an exception
        // because gtest's ASSERT macros cannot be used in a function that returns a value.
        page = qobject_cast<ProjectReportPage*>(Router::instance().currentPage());
        if (!page)
            throw std::runtime_error("the report page did not open");
        logic = page->logic();
        // Replacing written chapters is confirmed (the question's own test answers the dialog).
        logic->askOverwrite = [this](QString question) -> QCoro::Task<bool> {
            overwriteQuestions.append(question);
            co_return true;
        };
        EXPECT_TRUE(testing_support::waitUntil([this] { return !logic->nodeList.empty(); }));
        EXPECT_TRUE(testing_support::waitUntil([this] {
            return !server.requestsTo(QStringLiteral("/im-p/api/v1/project/report_outline/log")).isEmpty();
        }));
        // After the tree and the log request have been seen, the remaining requests are settled
        // too, so a test starts with a page at rest.
        EXPECT_TRUE(testing_support::requestsAnswered());
        return page;
    }

    // Stands in for the page's own chat (its link is replaced).
    static FakeReportChat& installChat()
    {
        Registry::instance().remove<ReportChatLink>();
        // The cast is right because the object just handed over is a FakeReportChat. The registry
        // owns it from here on, and the reference is for setting and reading its fields.
        return *static_cast<FakeReportChat*>(
            Registry::instance().put<ReportChatLink>(std::make_unique<FakeReportChat>()));
    }

    // Gives the first listed node with exactly this question, or nullptr. The pointer does not
    // keep the node alive, so it should not be held across a reload of the tree.
    ReportNode* node(const QString& question) const
    {
        for (const ReportNodePtr& listed : logic->nodeList)
            if (listed->task.question == question)
                return listed.get();
        return nullptr;
    }

    // The same search as node(), but it returns the ReportNodePtr itself, for calls such as
    // nodeClick() that take one.
    ReportNodePtr shared(const QString& question) const
    {
        for (const ReportNodePtr& listed : logic->nodeList)
            if (listed->task.question == question)
                return listed;
        return nullptr;
    }

    static QString toast() { return Overlay::instance().text(); }

    // Puts a message on the bus directly, in place of one that would come from the server.
    static void fire(const char* name, const QString& data)
    {
        eventBus().fire(BusModel{QString::fromLatin1(name), data});
    }

    // Waits for at least count requests to the path since the last clearRequests(). More than that
    // also pass, so a test that needs an exact number compares the size itself.
    bool received(const QString& path, int count)
    {
        return testing_support::waitUntil([&] { return server.requestsTo(path).size() >= count; });
    }

    ProjectReportPage* page = nullptr;
    ProjectReportLogic* logic = nullptr;
    QStringList overwriteQuestions;
};
