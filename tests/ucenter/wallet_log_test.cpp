// The wallet log: the row texts, the price and time formats, and the paging by scrolling.
#include "ucenter_fixture.h"

#include "pages/vip/components/log/log_controller.h"
#include "pages/vip/components/log/log_page.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <cstdlib>
#include <ctime>

namespace {

// Covers the wallet log in two layers: the static formatters are called directly with parsed rows,
// and the page is run against the test server to follow its paging. The paging tests steer it
// through the window height and the scroll bar, then compare the rows shown with the request
// bodies the server recorded. A full page of ten rows permits another request; a shorter one ends
// the paging and brings up the footer text.
UserLogModel logRow(const char* json)
{
    return UserLogModel::fromJson(Json::parse(json));
}

// Sets TZ for the scope.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
        : m_old(qgetenv("TZ"))
    {
        // The C library keeps its zone data, so tzset() must follow each change of TZ for local
        // times to use it.
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        // An empty saved value is treated as no variable at all, so TZ is removed rather than set
        // to an empty text.
        if (m_old.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_old);
        tzset();
    }

private:
    QByteArray m_old;
};

} // namespace

TEST(WalletLogTexts, RowsPricesAndTimes)
{
    // The json delimiter is needed because the content ends in a parenthesis and a quote, which
    // would close a plain raw string. Every full-width dollar sign becomes a yuan sign.
    EXPECT_EQ(LogController::formatLogContent(logRow(R"json({"type":1,"content":"在线充值 ＄50 (＄)","price":1})json")),
        QStringLiteral("在线充值 ￥50 (￥)"));
    EXPECT_EQ(LogController::formatLogContent(logRow(R"({"type":3,"price":1})")), QString());
    // Type 2 builds its text from the token counts and ignores the content; a row without a type
    // is worded the same way, with missing counts as 0.
    EXPECT_EQ(LogController::formatLogContent(
                  logRow(R"({"type":2,"prompt_tokens":120,"completion_tokens":480,"content":"x","price":1})")),
        QStringLiteral("提示词消耗:120 回答消耗:480 "));
    EXPECT_EQ(LogController::formatLogContent(logRow(R"({"price":1})")), QStringLiteral("提示词消耗:0 回答消耗:0 "));

    // Whole prices gain ".0". Small ones stay decimal down to 0.000001 and take an exponent below
    // that, without a padded one: 1e-7, not 1e-07. The digits are the shortest that give the same
    // double back, hence the long 0.1 + 0.2.
    const std::pair<double, const char*> prices[]
        = {{0.5, "￥0.5"}, {12, "￥12.0"}, {0.06, "￥0.06"}, {1e-7, "￥1e-7"}, {0.000001, "￥0.000001"},
            {2.5e-8, "￥2.5e-8"}, {0, "￥0.0"}, {1234567.25, "￥1234567.25"}, {0.1 + 0.2, "￥0.30000000000000004"}};
    for (const auto& [price, text] : prices)
        EXPECT_EQ(LogController::formatPrice(price), QString::fromUtf8(text)) << price;

    // Times are formatted in the local zone: 1714543389 is 06:03:09 UTC and so 14:03:09 here. A
    // missing time counts as 0, which is 08:00 on the first day of 1970.
    const ScopedTimeZone shanghai("Asia/Shanghai");
    EXPECT_EQ(LogController::formatTime(1714543389), QStringLiteral("2024-05-01 14:03:09.000"));
    EXPECT_EQ(LogController::formatTime(std::nullopt), QStringLiteral("1970-01-01 08:00:00.000"));
}

class WalletLogTest : public UcenterTest {
protected:
    LogPage* openLog(const QString& type, const QString& title)
    {
        if (!openMainWindow())
            return nullptr;
        // The low window is set before the page opens, so that ten rows overflow it and the second
        // page is not loaded without a scroll.
        window.resize(1200, 500);
        Router::instance().toNamed(QStringLiteral("/vip_log"), {{"type", type}, {"title", title}});
        auto* page = onRoute("/vip_log") ? currentPage<LogPage>() : nullptr;
        // Waits for the first load to end, so callers can read rows and footer at once.
        if (!page || !testing_support::waitUntil([page] { return !page->controller()->loading; }))
            return nullptr;
        return page;
    }

    QList<Json> logBodies() const
    {
        QList<Json> bodies;
        for (const auto& request : server.requestsTo(QStringLiteral("/im-p/api/v1/user/wallet/log")))
            bodies.append(request.json());
        return bodies;
    }
};

TEST_F(WalletLogTest, TenRowsAllowTheNextPageWhenAScrollComesToRestAtFourFifths)
{
    LogPage* page = openLog(QStringLiteral("1,3"), QStringLiteral("充值记录"));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->rowCards().size(), 10);
    EXPECT_EQ(page->rowCards().first()->findChild<QLabel*>(QStringLiteral("logContent"))->text(),
        QStringLiteral("在线充值 ￥50.00"));
    EXPECT_EQ(
        page->rowCards().first()->findChild<QLabel*>(QStringLiteral("logPrice"))->text(), QStringLiteral("￥50.0"));
    EXPECT_TRUE(page->footer()->text().isEmpty());

    QScrollBar* bar = page->scrollArea()->verticalScrollBar();
    // The range stays 0 until the rows are laid out, and every position computed from it would be
    // 0 too.
    ASSERT_TRUE(testing_support::waitUntil([&] { return bar->maximum() > 0; }));
    // Three fifths lies below the four-fifths mark, so no request may follow.
    bar->setValue(bar->maximum() * 3 / 5);
    EXPECT_EQ(logBodies().size(), 1);
    bar->setValue(bar->maximum());
    // Ten rows plus the four of the second page; four is fewer than ten, so the paging ends.
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->rowCards().size() == 14; }));
    EXPECT_EQ(page->footer()->text(), QStringLiteral("没有更多数据了"));
    EXPECT_EQ(logBodies(),
        (QList<Json>{Json::parse(R"({"type":"1,3","page":0})"), Json::parse(R"({"type":"1,3","page":1})")}));
    // Leaving the end and coming back would ask for a third page if the paging were still open.
    bar->setValue(0);
    bar->setValue(bar->maximum());
    EXPECT_EQ(logBodies().size(), 2);
}

TEST_F(WalletLogTest, RowsThatFitWithoutAScrollBarLoadOnToTheEnd)
{
    // openLog() is not used, as it would set the low window; this test needs one tall enough for
    // all 14 rows.
    if (!openMainWindow())
        FAIL() << "no main window";
    window.resize(1200, 2400);
    Router::instance().toNamed(QStringLiteral("/vip_log"), {{"type", "1,3"}, {"title", "充值记录"}});
    ASSERT_TRUE(onRoute("/vip_log"));
    LogPage* page = currentPage<LogPage>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->rowCards().size() == 14; }));
    // With a range of 0 no scroll can occur, so the second request came from the page itself.
    EXPECT_EQ(page->scrollArea()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(page->footer()->text(), QStringLiteral("没有更多数据了"));
    EXPECT_FALSE(page->controller()->hasMore);
    EXPECT_EQ(logBodies().size(), 2);
}

TEST_F(WalletLogTest, NineRowsEndThePagingAndAnUnreadableRowIsLeftOut)
{
    Json rows = Json::array();
    for (int index = 0; index < 8; ++index)
        rows.push_back({{"type", 2}, {"prompt_tokens", index}, {"completion_tokens", 1}, {"price", 0.5}});
    // A text in place of the price makes the ninth row unreadable; the eight before it must still
    // show.
    rows.push_back({{"type", 2}, {"price", "很多"}});
    server.answer("POST", "/im-p/api/v1/user/wallet/log", devserver::Reply::envelope(rows));
    LogPage* page = openLog(QStringLiteral("2"), QStringLiteral("消费记录"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->rowCards().size(), 8);
    EXPECT_FALSE(page->controller()->hasMore);
    EXPECT_EQ(page->footer()->text(), QStringLiteral("没有更多数据了"));
    EXPECT_EQ(page->controller()->title, QStringLiteral("消费记录"));
    EXPECT_EQ(logBodies(), QList<Json>{Json::parse(R"({"type":"2","page":0})")});
    page->scrollArea()->verticalScrollBar()->setValue(page->scrollArea()->verticalScrollBar()->maximum());
    EXPECT_EQ(logBodies().size(), 1);
}
