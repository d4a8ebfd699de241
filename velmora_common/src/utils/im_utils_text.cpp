// IMUtils: time lines, durations, versions and text checks.
#include "utils/im_utils.h"

#include "res/str_res.h"
#include "res/translation_service.h"
#include "utils/im_logger.h"
#include "widgets/im_views.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <stdexcept>

namespace velmora_common {

namespace {

// Seven days: 7 × 24 × 3600 × 1000 ms.
constexpr qint64 kWeekMs = 604'800'000;

bool isChinese()
{
    // With no locale set, Chinese is assumed. Only the part before the underscore counts, so
    // "zh_CN" and "zh_TW" both match.
    const auto locale = TranslationService::currentLocale();
    return !locale || locale->name().section(QLatin1Char('_'), 0, 0) == QLatin1String("zh");
}

// `day` must be 1 (Monday) to 7 (Sunday), as QDate::dayOfWeek() gives for a valid date; it indexes
// the tables unchecked.
QString weekdayName(int day, bool chinese)
{
    static const char* const zh[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
    static const char* const en[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    return QString::fromUtf8((chinese ? zh : en)[day - 1]);
}

QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

// The first matching case wins, from nearest to farthest. With Wednesday 2024-05-15 as now and
// English texts, the 14th at 09:30 gives "Yesterday 09:30", Monday the 13th "Monday 09:30",
// Saturday the 11th "05/11 09:30", and a day in 2023 only its date, such as "2023/05/11".
QString IMUtils::getChatTimeline(qint64 ms, const QString& formatToday, std::optional<QDateTime> now)
{
    const bool chinese = isChinese();
    const QDateTime current = now.value_or(QDateTime::currentDateTime()).toLocalTime();
    const QDateTime instant = QDateTime::fromMSecsSinceEpoch(ms);
    const QDate today = current.date();
    const QDate day = instant.date();
    const QString time = instant.toString(QStringLiteral("HH:mm"));

    // A time of 0 is kept out of both this case and the weekday case.
    if (ms != 0 && day == today)
        return instant.toString(formatToday);
    // Subtracting one from the day of the year works only within a year, so 31 December seen from
    // 1 January is tested separately.
    const bool yesterday = (day.year() == today.year() && day.dayOfYear() == today.dayOfYear() - 1)
        || (day.month() == 12 && day.day() == 31 && today.month() == 1 && today.day() == 1
            && today.year() == day.year() + 1);
    if (yesterday)
        return (chinese ? QStringLiteral("昨天") : QStringLiteral("Yesterday")) + QLatin1Char(' ') + time;
    const bool instantLater = ms > current.toMSecsSinceEpoch();
    // Ordering the two dates lets the weekday test work for future times too. A short gap alone is
    // not enough: Saturday to Wednesday is four days, but weekday 3 is below 6, so a week boundary
    // lies between and the date is shown instead.
    const QDate& later = instantLater ? day : today;
    const QDate& earlier = instantLater ? today : day;
    if (ms > 0 && qAbs(current.toMSecsSinceEpoch() - ms) <= kWeekMs && later.dayOfWeek() >= earlier.dayOfWeek())
        return weekdayName(day.dayOfWeek(), chinese) + QLatin1Char(' ') + time;
    if (day.year() == today.year())
        return instant.toString(chinese ? QStringLiteral("MM月dd HH:mm") : QStringLiteral("MM/dd HH:mm"));
    return instant.toString(chinese ? QStringLiteral("yyyy年MM月dd") : QStringLiteral("yyyy/MM/dd"));
}

// Hours appear only above 3600, so 3600 itself gives "60:00". `padded` affects the parts before
// the seconds, which always have two digits: 3661 gives "01:01:01" padded and "1:1:01" otherwise.
QString IMUtils::seconds2HMS(qint64 seconds, bool padded)
{
    const auto lead = [padded](qint64 value) { return padded ? twoDigits(value) : QString::number(value); };
    if (seconds <= 3600)
        return lead(seconds / 60) + QLatin1Char(':') + twoDigits(seconds % 60);
    return lead(seconds / 3600) + QLatin1Char(':') + lead(seconds % 3600 / 60) + QLatin1Char(':')
        + twoDigits(seconds % 60);
}

// "3小时" in Chinese; elsewhere the number and the unit apart, the unit (singular in the table) in
// the plural but after 1: "1 hour", "3 hours".
QString IMUtils::_combTime(qint64 value, const QString& unit)
{
    if (value < 1)
        return {};
    if (isChinese())
        return QString::number(value) + unit;
    return QString::number(value) + QLatin1Char(' ') + unit + (value == 1 ? QString() : QStringLiteral("s"));
}

// The parts run together in Chinese ("1天2小时") and are set apart by spaces elsewhere.
QString IMUtils::mutedTime(qint64 seconds)
{
    // Each remainder feeds the next smaller unit: 93784 seconds split into 1 day, 2 hours, 3
    // minutes and 4 seconds.
    QStringList parts{_combTime(seconds / 86400, StrRes::day()), _combTime(seconds % 86400 / 3600, StrRes::hours()),
        _combTime(seconds % 3600 / 60, StrRes::minute()), _combTime(seconds % 60, StrRes::seconds())};
    // _combTime returns an empty string for a zero part; left in, it would add stray spaces to the
    // join. A duration of 0 therefore gives an empty text.
    parts.removeAll(QString());
    return parts.join(isChinese() ? QString() : QStringLiteral(" "));
}

// Compares part by part as numbers, not as text, so "1.10" is above "1.9". Missing parts count as
// 0, which makes "1.2" equal to "1.2.0".
int IMUtils::compareVersion(const QString& a, const QString& b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    auto part = [](const QStringList& parts, qsizetype i) -> qint64 {
        if (i >= parts.size())
            return 0;
        bool ok = false;
        const qint64 value = parts.at(i).toLongLong(&ok, 10);
        // An empty or non-numeric part throws, but only once the loop reaches it: "2.x" against
        // "1.0" returns 1 before "x" is read.
        if (!ok)
            throw std::invalid_argument("版本号格式错误：" + parts.at(i).toStdString());
        return value;
    };
    for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
        const qint64 x = part(left, i);
        const qint64 y = part(right, i);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

QString IMUtils::getAtNickname(const QString& userID, const QString& name)
{
    return userID == QLatin1String("atAllTag") ? StrRes::everyone() : name;
}

// Trims the outer ends but keeps the whitespace that belongs to a mention, since the pattern needs
// it to recognise one: "  hi @12 " becomes "hi @12 ", with its last space intact.
QString IMUtils::safeTrim(const QString& text)
{
    static const QRegularExpression mention(QStringLiteral("(@\\d+\\s)|@AtAllTag "));
    qsizetype start = -1;
    qsizetype end = -1;
    for (auto it = mention.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        if (start < 0)
            start = match.capturedStart();
        // `start` stays at the first mention while `end` moves to the last, so everything between
        // them is kept unchanged.
        end = match.capturedEnd();
        Logger::print(QStringLiteral("Matched: %1  start: %2  end: %3").arg(match.captured()).arg(start).arg(end));
    }
    if (start < 0)
        return text.trimmed();
    // Only the left side of the leading text is trimmed; its right side touches a mention. The
    // trailing text is handled the opposite way.
    QString before = text.left(start);
    while (!before.isEmpty() && before.front().isSpace())
        before.remove(0, 1);
    QString after = text.mid(end);
    while (!after.isEmpty() && after.back().isSpace())
        after.chop(1);
    return before + text.mid(start, end - start) + after;
}

std::optional<QString> IMUtils::emptyStrToNull(const std::optional<QString>& text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    // Returns the original text, untrimmed; trimming serves only the test.
    return text;
}

bool IMUtils::isNotNullEmptyStr(const std::optional<QString>& text)
{
    return text && !text->trimmed().isEmpty();
}

// Only the prefix is tested, case-sensitively; the rest of the address is not parsed.
bool IMUtils::isUrlValid(const std::optional<QString>& text)
{
    return text && !text->isEmpty()
        && (text->startsWith(QLatin1String("http://")) || text->startsWith(QLatin1String("https://")));
}

void IMUtils::copy(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    IMViews::showToast(StrRes::copySuccessfully());
}

} // namespace velmora_common
