/*
 * Provides request headers, failure text and lenient number parsing for the streamed requests.
 */
#include "pages/project_report/report_stream.h"

#include "utils/json_qt.h"

namespace report_stream {

RequestOptions streamOptions()
{
    RequestOptions options;
    options.headers = {{"Content-Type", "application/json"}, {"Accept", "text/event-stream"}};
    return options;
}

QString errorText(const ErrorEntity& error)
{
    return error.message().value_or(error.toString());
}

std::optional<qint64> wholeNumber(const Json& value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    // A JSON float such as 3.0 is neither integer nor string, so it gives nullopt.
    if (!value.is_string())
        return std::nullopt;
    const QString text = value.get<QString>().trimmed();
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    // toLongLong accepts a leading sign, hence the extra checks: " 12 " gives 12, while "+5",
    // "-5", "1.5", empty and overflowing text give nullopt.
    if (!ok || number < 0 || text.startsWith(QLatin1Char('+')))
        return std::nullopt;
    return number;
}

} // namespace report_stream
