// The wallet log ("/vip_log"): the rows of one log type ("1,3" top-ups, "2" spending), a page at a
// time from page 0, the next page asked for when the user scrolls near the end. Registered lazily
// by the route; each opening has its own.
#pragma once

#include "framework/controller.h"
#include "model/wallet_models.h"

#include <QCoroTask>

class LogController : public Controller {
    Q_OBJECT
public:
    // A page of this many rows or more may have a next one.
    static constexpr int kPageSize = 10;

    QString title;
    QString type = QStringLiteral("2");
    int page = 0;
    bool hasMore = true;
    bool loading = false;
    QList<UserLogModel> rows;

    QCoro::Task<void> log();
    QCoro::Task<void> loadMore();
    // The row's description: top-ups their content with "＄" as "￥", spending its token counts.
    static QString formatLogContent(const UserLogModel& row);
    // "￥" and the shortest round-trip decimal with a fractional part ("0.5", "12.0", "1e-7").
    static QString formatPrice(double price);
    // Local time "yyyy-MM-dd HH:mm:ss.zzz" of seconds since 1970 (absent: 0).
    static QString formatTime(std::optional<qint64> seconds);

protected:
    void onInit() override;

private:
    void _initData();
};
