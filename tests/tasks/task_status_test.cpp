// The task page's pure helpers on tables with a fixed clock, and the two form records.
#include "model/task_form_models.h"
#include "pages/task_control/task_status.h"

#include <gtest/gtest.h>

namespace {

// Checks the task helpers with tables of inputs and expected results, and the form records by
// reading and writing JSON. The current time is passed in as an argument, so a start can lie one
// second on either side of it and the result stays the same on any day.
struct StatusCase {
    qint64 status;
    const char* start;
    const char* text;
    QColor color;
};

TEST(TaskStatus, TextAndColourByStatusAndStart)
{
    const QDateTime now(QDate(2025, 4, 10), QTime(12, 0));
    const QColor blue(0x25, 0x78, 0xFF);
    // Only status 1 looks at the start: 11:59:59 lies before noon and is running, while 12:00:01
    // or an empty start has not begun.
    const StatusCase cases[] = {
        {1, "2025-04-10 11:59:59", "进行中", blue},
        {1, "2025-04-10 12:00:01", "未开始", blue},
        {1, "2025-04-10T08:00:00", "进行中", blue},
        {1, "", "未开始", blue},
        {2, "2025-01-01 00:00:00", "已完成", QColor(0x15, 0x80, 0x3D)},
        {3, "", "审核中", blue},
        {4, "", "审核失败", QColor(0xF0, 0x41, 0x41)},
        {0, "", "异常", QColor(0x73, 0x73, 0x73)},
        {5, "", "异常", blue},
        {-1, "", "异常", blue},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << " " << c.start);
        EXPECT_EQ(task_status::text(c.status, QString::fromUtf8(c.start), now), QString::fromUtf8(c.text));
        // The colour follows the status alone: 0 is grey, while 5 and -1 are blue although all
        // three read "异常".
        EXPECT_EQ(task_status::color(c.status), c.color);
    }
}

TEST(TaskStatus, FormatDateGivesYearAndTwoDigitMonthAndDay)
{
    // The year is not padded, so 0999 becomes 999. A date without a time is accepted, and text
    // that cannot be read comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"2025-04-01 09:00:00", "2025-04-01"},
        {"2025-12-31T23:59:59", "2025-12-31"},
        {"2025-4-1", "2025-4-1"}, // no date-time: shown as it came
        {"0999-01-02 00:00:00", "999-01-02"},
        {"2025-04-09", "2025-04-09"},
        {"", ""},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(task_status::formatDate(QString::fromUtf8(text)), QString::fromUtf8(shown)) << text;
}

TEST(TaskForms, RecordsReadAndWriteTheirKeysInOrder)
{
    // Comparing the dumped text checks the key order too, and shows the defaults for missing keys.
    EXPECT_EQ(FormDataModel::fromJson(Json::object()).toJson().dump(),
        R"({"name":"","name_is_gl":false,"description":"","start_time":"","start_time_is_gl":false,"end_time":"","end_time_is_gl":false})");
    const FormDataModel task = FormDataModel::fromJson(Json{{"id", "t1"}, {"name", "接入电表"},
        {"description", nullptr}, {"start_time", "2025-04-01"}, {"end_time", "2025-04-15"}, {"status", 1}});
    EXPECT_EQ(task.name, QStringLiteral("接入电表"));
    EXPECT_TRUE(task.description.isEmpty());
    EXPECT_EQ(task.end_time, QStringLiteral("2025-04-15"));
    EXPECT_FALSE(task.name_is_gl || task.start_time_is_gl || task.end_time_is_gl);
    EXPECT_EQ(FormDataDelayModel{}.toJson().dump(),
        R"({"new_due_date":"","new_due_date_is_gl":false,"delayReason":"","delayReason_is_gl":false})");
    // A string where a bool belongs throws instead of counting as false.
    EXPECT_THROW(FormDataModel::fromJson(Json{{"name_is_gl", "yes"}}), std::exception);
}

} // namespace
