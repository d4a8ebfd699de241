// Which text a chapter save carries: keys and a click handled in one turn of the event loop (the
// editor reports its change a turn later), loading a chapter, and automatic writing whose server
// writes a chapter while the client's save timers stand still, and closing the window or signing
// out before the save timer runs.
#include "report_fixture.h"

#include "manual_timers.h"

#include "main.h"

#include "components/markdown_editor/editor/editor_controller.h"
#include "components/markdown_editor/editor/rich_text_editor.h"
#include "components/markdown_editor/markdown_controller.h"
#include "components/markdown_editor/markdown_page.h"
#include "pages/project_report/components/tree/report_tree_view.h"
#include "pages/project_report/report_panes.h"
#include "pages/ucenter/ucenter_controller.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

#include <functional>

namespace {

using namespace std::chrono_literals;

constexpr auto kStartWritingPath = "/im-p/api/v1/project/report/auto_write";

class ReportChapterSaves : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        WebsocketClient::instance();
        ASSERT_TRUE(testing_support::waitUntil([] { return WebsocketClient::instance().isOpen(); }));
    }

    // The saves the server received, as {chapter id, text}.
    QList<QPair<QString, QString>> saves() const
    {
        QList<QPair<QString, QString>> found;
        for (const devserver::RecordedRequest& request : server.requestsTo(QString::fromLatin1(kTaskPath))) {
            const Json body = Json::parse(request.body.toStdString());
            found.append({body.value("report_task_id", QString()), body.value("answer", QString())});
        }
        return found;
    }

    // Keys as the keyboard sends them, queued for the next turn of the event loop.
    void postKeys(const QString& text) const
    {
        RichTextEditor* editor = page->editorPane()->editor()->editor();
        for (const QChar c : text)
            QCoreApplication::postEvent(editor, new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, QString(c)));
    }

    // A left click on the widget's point, queued for the next turn of the event loop.
    static void postClick(QWidget* widget, const QPoint& at)
    {
        const QPointF local(at);
        const QPointF global(widget->mapToGlobal(at));
        QCoreApplication::postEvent(widget,
            new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(widget,
            new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    }

    // Puts the caret at the end of the editor's text.
    void caretToEnd() const
    {
        RichTextEditor* editor = page->editorPane()->editor()->editor();
        QTextCursor cursor = editor->textCursor();
        cursor.movePosition(QTextCursor::End);
        editor->setTextCursor(cursor);
    }

    // Delivers what the editor reports late (queued), and the posted keys and clicks.
    static void settle() { testing_support::deliverQueued(); }

    ManualTimers timers; // the saves wait 500 ms of this clock
};

TEST_F(ReportChapterSaves, KeysAndAChapterClickInOneTurnSaveTheTextToTheChapterItWasTypedIn)
{
    openPage();
    ReportNodePtr background = shared(QStringLiteral("1.1 项目背景"));
    ReportNodePtr policy = shared(QStringLiteral("2.2 政策环境"));
    logic->nodeClick(background);
    settle();
    caretToEnd();
    server.clearRequests();
    const QString policyText = policy->task.answer;

    postKeys(QStringLiteral("补充说明"));
    postClick(page->outlinePane()->tree()->rowOf(policy->task.id), QPoint(200, 10));
    QCoreApplication::sendPostedEvents(); // the keys and the click: one turn
    ASSERT_EQ(logic->selectedNode->task.id, policy->task.id);
    settle(); // the editor reports the keys and the load now
    timers.advance(600ms);

    ASSERT_TRUE(received(QString::fromLatin1(kTaskPath), 1));
    ASSERT_TRUE(testing_support::requestsAnswered()); // any other save is out too
    const auto sent = saves();
    ASSERT_EQ(sent.size(), 1) << "one save: the chapter typed in; loading the other saves nothing";
    EXPECT_EQ(sent[0].first, background->task.id);
    EXPECT_TRUE(sent[0].second.trimmed().endsWith(QStringLiteral("补充说明"))) << sent[0].second.toStdString();
    EXPECT_EQ(background->task.answer, sent[0].second);
    EXPECT_EQ(policy->task.answer, policyText);
    EXPECT_EQ(logic->editorController->getMarkdown().trimmed(), policyText.trimmed());
}

// A key every 100 ms for two seconds: each key restarts the 500 ms pause, so only the bound of a
// second from the first unsaved key gets the text out while the burst goes on.
TEST_F(ReportChapterSaves, ALongBurstIsSavedAtMostASecondAfterItsFirstUnsavedKey)
{
    openPage();
    logic->nodeClick(shared(QStringLiteral("1.1 项目背景")));
    settle();
    caretToEnd();
    ASSERT_TRUE(testing_support::requestsAnswered());
    server.clearRequests();
    const QString burst = QStringLiteral("一二三四五六七八九十甲乙丙丁戊己庚辛壬癸");
    for (const QChar key : burst) {
        postKeys(QString(key));
        settle();
        timers.advance(100ms);
    }

    ASSERT_TRUE(received(QString::fromLatin1(kTaskPath), 1)) << "nothing saved during the burst";
    ASSERT_TRUE(testing_support::requestsAnswered());
    const QString saved = saves().constLast().second;
    EXPECT_TRUE(saved.contains(burst.left(10))) << saved.toStdString();
}

TEST_F(ReportChapterSaves, LoadingAChapterOrMovingTheCaretSavesNothing)
{
    openPage();
    for (const char* question : {"1.1 项目背景", "2.2 政策环境", "1.2 研究目标", "1.1 项目背景"}) {
        logic->nodeClick(shared(QString::fromUtf8(question)));
        settle();
    }
    const int end = logic->editorController->editorController()->length() - 1;
    logic->editorController->editorController()->updateSelection(end, end, true);
    settle();
    timers.advance(2s);
    ASSERT_TRUE(testing_support::requestsAnswered());
    EXPECT_TRUE(saves().isEmpty());
}

TEST_F(ReportChapterSaves, AutomaticWritingKeepsTheServersTextAndSavesWhatWasTypedFirst)
{
    openPage();
    WebsocketClient::instance().onAny(logic, [](const QString& event, const Json& data) {
        if (event == QLatin1String("thread_auto_write_report"))
            eventBus().fire(BusModel{event, jsonText(data)});
    });
    ReportNodePtr background = shared(QStringLiteral("1.1 项目背景"));
    ReportNodePtr policy = shared(QStringLiteral("2.2 政策环境"));
    logic->nodeClick(background);
    settle();
    caretToEnd();
    policy->task.checked = true;
    logic->updateCheckedIds();
    server.clearRequests();

    // Keys, then "自动撰写" in the same turn: the text goes out before the writing starts.
    postKeys(QStringLiteral("要点"));
    QWidget* autoWrite = page->outlinePane()->tool(QStringLiteral("autoWrite"));
    postClick(autoWrite->findChild<QPushButton*>(QStringLiteral("reportToolLabel")), QPoint(5, 5));
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(received(QString::fromLatin1(kStartWritingPath), 1));
    QStringList order;
    for (const devserver::RecordedRequest& request : server.requests())
        if (request.path == QLatin1String(kTaskPath) || request.path == QLatin1String(kStartWritingPath))
            order << request.path.section(QLatin1Char('/'), -2);
    EXPECT_EQ(order, (QStringList{"report_task/edit", "report/auto_write"}));
    ASSERT_FALSE(saves().isEmpty());
    EXPECT_EQ(saves()[0].first, background->task.id);
    EXPECT_TRUE(saves()[0].second.trimmed().endsWith(QStringLiteral("要点")));

    // The server writes the selected chapter; only then do the client's save timers run.
    ASSERT_EQ(logic->selectedNode->task.id, policy->task.id);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !logic->isAutoWriting; }));
    const QString written = policy->task.answer;
    EXPECT_TRUE(written.contains(QStringLiteral("本章围绕主题展开论述"))) << written.toStdString();
    timers.advance(2s);
    ASSERT_TRUE(testing_support::requestsAnswered());
    for (const auto& [id, text] : saves())
        EXPECT_NE(id, policy->task.id) << "a save older than the server's text: " << text.toStdString();

    testing_support::await(logic->getReportTree());
    EXPECT_EQ(node(QStringLiteral("2.2 政策环境"))->task.answer, written);
    EXPECT_TRUE(node(QStringLiteral("1.1 项目背景"))->task.answer.trimmed().endsWith(QStringLiteral("要点")));
}

} // namespace

// Closing the window or signing out within the save delay: the text typed reaches the server,
// signed by the login, by the time the step is done.
TEST_F(ReportChapterSaves, ClosingOrSigningOutSavesWhatWasJustTyped)
{
    Router::instance().addRoutes({{QStringLiteral("/login"), [] { return new QWidget; }}});
    const struct {
        const char* step;
        std::function<void()> leave;
    } cases[] = {
        {"signing out",
            [] {
                UcenterController ucenter;
                testing_support::await(ucenter.logout());
            }},
        {"closing the window", [] { appClose(); }}, // last: the routes go with it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        openPage();
        ReportNodePtr background = shared(QStringLiteral("1.1 项目背景"));
        logic->nodeClick(background);
        settle();
        caretToEnd();
        ASSERT_TRUE(testing_support::requestsAnswered());
        server.clearRequests();
        postKeys(QStringLiteral("补充说明"));
        settle(); // typed; the save waits for its 500 ms

        c.leave();

        const auto sent = server.requestsTo(QString::fromLatin1(kTaskPath));
        ASSERT_EQ(sent.size(), 1);
        EXPECT_TRUE(sent[0].body.contains("补充说明")) << sent[0].body.toStdString();
        EXPECT_EQ(sent[0].header("Authorization"), QByteArray(devserver::demo::kToken));
        Global::token
            = UserTokenModel{QString::number(devserver::demo::kUserId), QString::fromLatin1(devserver::demo::kImToken),
                QString::fromLatin1(devserver::demo::kToken), QString::fromLatin1(devserver::demo::kOpenId)};
    }
}
