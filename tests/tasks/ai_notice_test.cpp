// The AI reminders of a member (route "/ai_notice") against the stand-in server: the list and its
// dates, rows without dates, and deleting one after the confirmation.
#include "components/slide_row/slide_row.h"
#include "pages/ai_notice/ai_notice_controller.h"
#include "pages/ai_notice/ai_notice_view.h"
#include "tasks_fixture.h"

#include <QLabel>

namespace {

const QString kNoticeList = QStringLiteral("/im-p/api/v1/task_clock/list");
const QString kNoticeDelete = QStringLiteral("/im-p/api/v1/task_clock/del");

RouteArguments energyProjectMember()
{
    return {{QStringLiteral("project_id"), QStringLiteral("3106")},
        {QStringLiteral("user_id"), QStringLiteral("10001")}, {QStringLiteral("user_name"), QStringLiteral("林晓")}};
}

// The row's texts: creation line, due date, description.
QStringList noticeTexts(SlideRow* row)
{
    // Empty labels, the fixed caption and the delete label are left out, so a row without a due
    // date gives two texts instead of three.
    QStringList texts;
    for (const QLabel* label : row->findChildren<QLabel*>())
        if (!label->text().isEmpty() && label->text() != QStringLiteral("提醒时间") && label->text() != "删除")
            texts << label->text();
    return texts;
}

} // namespace

class AiNoticeTest : public TasksTest {
protected:
    AiNoticePage* openNotices(int rows)
    {
        auto* page = open<AiNoticePage>(QStringLiteral("/ai_notice"), energyProjectMember());
        // ASSERT macros need a function that returns void, so this one uses EXPECT and each test
        // asserts the page itself. The null check lets a failed open end in a time-out instead of
        // a crash.
        EXPECT_TRUE(waitUntil([&] { return page && page->rows().size() == rows; }));
        return page;
    }
};

TEST_F(AiNoticeTest, TheProjectsRemindersShowTheirDaysAndText)
{
    AiNoticePage* page = openNotices(2);
    ASSERT_TRUE(page);
    EXPECT_EQ(noticeTexts(page->rows()[0]),
        (QStringList{"生成时间：2025-04-10", "2025-04-10", "「接入园区电表数据」将于 04-15 到期，当前进度 60%。"}));
    EXPECT_EQ(noticeTexts(page->rows()[1]).value(0), QStringLiteral("生成时间：2025-04-09"));
    // The wait for the rows does not cover the member line, so it gets a wait of its own.
    EXPECT_TRUE(waitUntil([&] { return !page->memberLine().isEmpty(); }));
    EXPECT_EQ(server.requestsTo(kNoticeList).first().query.queryItemValue(QStringLiteral("project_id")), "3106");
}

TEST_F(AiNoticeTest, RowsWithoutTimesShowEmptyDates)
{
    // One answer holds three cases: empty strings, missing keys, and a creation time that is no
    // date. It is set before the page opens, so that the page's first list already comes from it.
    server.answer("GET", kNoticeList,
        devserver::Reply::envelope(Json{
            {"data",
                Json::array({Json{{"id", "e1"}, {"create_time", ""}, {"time", ""}, {"desc", "没有日期的提醒"}},
                    Json{{"id", "e2"}, {"desc", "缺少日期字段"}},
                    Json{{"id", "e3"}, {"create_time", "不是日期"}, {"time", "2025-05-01"}, {"desc", "文字日期"}}})},
            {"total", 3}}));
    AiNoticePage* page = openNotices(3);
    ASSERT_TRUE(page);
    EXPECT_EQ(noticeTexts(page->rows()[0]), (QStringList{"生成时间：", "没有日期的提醒"}));
    EXPECT_EQ(noticeTexts(page->rows()[1]), (QStringList{"生成时间：", "缺少日期字段"}));
    // A creation time that cannot be read as a date is shown as it came, and the row's valid due
    // date still shows.
    EXPECT_EQ(noticeTexts(page->rows()[2]), (QStringList{"生成时间：不是日期", "2025-05-01", "文字日期"}));
    EXPECT_FALSE(page->showsEmptyState());
}

TEST_F(AiNoticeTest, DeletingAsksFirstAndRemovesTheRow)
{
    AiNoticePage* page = openNotices(2);
    ASSERT_TRUE(page);
    // Cancelled: nothing is sent.
    page->rows()[1]->actionButtons().last()->click();
    auto* dialog = shown<ConfirmDialog>();
    ASSERT_TRUE(dialog);
    dialog->cancelButton()->click();
    // The page is the top route again once the dialog has closed; only after that do the checks
    // for no request and two rows mean anything.
    EXPECT_TRUE(waitUntil([] { return topRoute() == QStringLiteral("/ai_notice"); }));
    EXPECT_TRUE(server.requestsTo(kNoticeDelete).isEmpty());
    EXPECT_EQ(page->rows().size(), 2);

    page->rows()[1]->actionButtons().last()->click();
    // The second tap opens a new dialog, so the pointer to the cancelled one is replaced before
    // use.
    dialog = shown<ConfirmDialog>();
    ASSERT_TRUE(dialog);
    dialog->confirmButton()->click();
    EXPECT_TRUE(noticed(QStringLiteral("删除成功")));
    ASSERT_TRUE(waitUntil([&] { return page->rows().size() == 1; }));
    // The id shows that the request named the tapped second row, and the due date below shows that
    // the first row is the one left.
    EXPECT_EQ(server.requestsTo(kNoticeDelete).first().json().value("id", ""), "c1");
    EXPECT_EQ(noticeTexts(page->rows()[0]).value(1), QStringLiteral("2025-04-10"));

    // The last one goes too: the empty state shows.
    page->rows()[0]->actionButtons().last()->click();
    dialog = shown<ConfirmDialog>();
    ASSERT_TRUE(dialog);
    dialog->confirmButton()->click();
    EXPECT_TRUE(waitUntil([&] { return page->showsEmptyState(); }));
}
