// Chapters: selection rules, the saves a moment after the last change (one per chapter), the
// replay of an amendment that saves nothing, and a chat answer inserted into the editor.
#include "report_fixture.h"

#include "components/markdown_editor/markdown_controller.h"

#include "manual_timers.h"

namespace {

using namespace std::chrono_literals;

class ReportChaptersTest : public ReportTest {
protected:
    // Delivers what the editor reports (queued), runs the save timers that fall due in `time`
    // and waits for the saves they sent.
    void afterChanges(std::chrono::milliseconds time = 1s)
    {
        testing_support::deliverQueued();
        timers.advance(time);
        EXPECT_TRUE(testing_support::requestsAnswered());
    }

    ManualTimers timers; // the saves wait 500 ms of this clock
};

Json taskEdit(const devserver::RecordedRequest& request)
{
    return Json::parse(request.body.toStdString());
}

TEST_F(ReportTest, ParentsAndABusyChatRefuseTheSelection)
{
    openPage();
    logic->nodeClick(shared(QStringLiteral("1.1 项目背景")));
    logic->nodeClick(shared(QStringLiteral("一、项目概述")));
    EXPECT_EQ(toast(), QStringLiteral("该章节不支持编辑"));
    EXPECT_EQ(logic->selectedNode->task.question, QStringLiteral("1.1 项目背景"));

    FakeReportChat& chat = installChat();
    chat.answering = true;
    logic->nodeClick(shared(QStringLiteral("1.1 项目背景"))); // even the selected one
    EXPECT_EQ(toast(), QStringLiteral("请等待当前对话完成"));
    EXPECT_EQ(chat.sandboxCloses, 1);
    chat.answering = false;
    logic->nodeClick(shared(QStringLiteral("2.2 政策环境")));
    EXPECT_EQ(logic->selectedNode->task.question, QStringLiteral("2.2 政策环境"));
    EXPECT_EQ(chat.clears, 0); // only while writing automatically
}

TEST_F(ReportChaptersTest, SavesEachChapterOnceAfterTheLastKeyAlsoAcrossAQuickSwitch)
{
    openPage();
    MarkdownController* editor = logic->editorController;
    logic->nodeClick(shared(QStringLiteral("1.1 项目背景")));
    afterChanges();
    server.clearRequests();
    editor->loadMarkdown(QString());
    for (const char* text : {"第一稿", "，补充", "完整"}) // typing
        editor->insertMarkdown(QString::fromUtf8(text));
    logic->nodeClick(shared(QStringLiteral("2.2 政策环境")));
    editor->insertMarkdown(QStringLiteral("政策要点"));
    afterChanges(600ms);
    ASSERT_TRUE(received(QString::fromLatin1(kTaskPath), 2));
    afterChanges(); // no later save
    auto saves = server.requestsTo(QString::fromLatin1(kTaskPath));
    ASSERT_EQ(saves.size(), 2);
    // The two saves go out together, each on a connection of its own: either may arrive first.
    const std::string firstId = node(QStringLiteral("1.1 项目背景"))->task.id.toStdString();
    if (taskEdit(saves[0])["report_task_id"] != firstId)
        std::swap(saves[0], saves[1]);
    const Json first = taskEdit(saves[0]);
    EXPECT_EQ(first["report_task_id"], firstId);
    EXPECT_TRUE(first["answer"].get<QString>().contains(QStringLiteral("完整")));
    EXPECT_TRUE(first.contains("source"));
    EXPECT_EQ(taskEdit(saves[1])["report_task_id"], node(QStringLiteral("2.2 政策环境"))->task.id.toStdString());
    EXPECT_TRUE(taskEdit(saves[1])["answer"].get<QString>().contains(QStringLiteral("政策要点")));
    EXPECT_EQ(node(QStringLiteral("1.1 项目背景"))->task.answer, first["answer"].get<QString>());
}

TEST_F(ReportChaptersTest, AnAmendmentReplayIsShownOnceAndSavesNothing)
{
    openPage();
    ReportNodePtr chapter = shared(QStringLiteral("2.1.2 梯次利用"));
    const QString answer = chapter->task.answer;
    server.clearRequests();
    logic->nodeClick(chapter);
    EXPECT_TRUE(chapter->task.position.empty());
    // The replay follows a moment after the selection.
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return logic->editorController->getMarkdown().contains(QStringLiteral("~~储能~~")); }));
    const QString shown = logic->editorController->getMarkdown();
    EXPECT_TRUE(shown.contains(QStringLiteral("通信基站储能"))) << shown.toStdString();
    afterChanges();
    EXPECT_TRUE(server.requestsTo(QString::fromLatin1(kTaskPath)).isEmpty());
    EXPECT_EQ(chapter->task.answer, answer);
    // Selected again: the stored text.
    logic->nodeClick(shared(QStringLiteral("1.1 项目背景")));
    logic->nodeClick(chapter);
    EXPECT_EQ(logic->editorController->getMarkdown().trimmed(), answer);
}

TEST_F(ReportChaptersTest, InsertsAnAnswerAtTheCaretAndSavesIt)
{
    openPage();
    logic->nodeClick(shared(QStringLiteral("2.2 政策环境")));
    afterChanges();
    server.clearRequests();
    testing_support::await(logic->insertEditor(QStringLiteral("**补贴**政策")));
    EXPECT_EQ(toast(), QStringLiteral("添加成功"));
    afterChanges();
    ASSERT_TRUE(received(QString::fromLatin1(kTaskPath), 1));
    const Json saved = taskEdit(server.requestsTo(QString::fromLatin1(kTaskPath))[0]);
    EXPECT_TRUE(saved["answer"].get<QString>().contains(QStringLiteral("**补贴**政策")));

    // No chapter: the editor changes, nothing is saved.
    logic->nodeClick(std::make_shared<ReportNode>());
    afterChanges();
    server.clearRequests();
    testing_support::await(logic->insertEditor(QStringLiteral("无章节")));
    afterChanges();
    EXPECT_TRUE(server.requestsTo(QString::fromLatin1(kTaskPath)).isEmpty());
}

} // namespace
