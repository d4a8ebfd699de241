/*
 * Fetches the upgrade record and reduces both a missing and a refused answer to an empty one, so
 * callers must treat an empty record as no upgrade known.
 */
#include "services/upgrade_api.h"

#include "services/api.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

QCoro::Task<UpgradeInfoV2> UpgradeAPI::check(Json query)
{
    RequestOptions options;
    options.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    auto sending = api::run(api::get(QStringLiteral("/im-p/api/v1/upgrade/check"), std::move(query))
                                .silent()
                                .withOptions(std::move(options)));
    const std::optional<api::Envelope> answer = co_await sending;
    logger::debug(QStringLiteral("UpgradeAPIcheck"));
    // Must come before the body is logged, which dereferences `answer`. The refusal test follows
    // the log line, so refused answers are logged too.
    if (!answer)
        co_return UpgradeInfoV2{};
    logger::debug(log_mask::jsonText(answer->body));
    if (!answer->ok)
        co_return UpgradeInfoV2{};
    try {
        co_return UpgradeInfoV2::fromJson(answer->data());
    } catch (const std::exception& e) {
        api::throwDecodingError(e);
    }
}
