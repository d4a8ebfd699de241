/*
 * Fetches call-room credentials: the stored chat token goes out as a header, and the answer's data
 * is decoded into a certificate. Both failure paths log one line and rethrow, so the caller still
 * gets the original exception.
 */
#include "http/apis.h"

#include "config/config.h"
#include "config/data_sp.h"
#include "utils/im_logger.h"

namespace velmora_common {

HttpUtil::Options Apis::chatTokenOptions()
{
    HttpUtil::Options options;
    if (const auto token = DataSp::chatToken())
        options.headers.append({QByteArrayLiteral("token"), token->toUtf8()});
    return options;
}

// The room's credentials never reach the log; a failure logs the address and the code only.
QCoro::Task<SignalingCertificate> Apis::getTokenForRTC(QString roomID, QString identity)
{
    const QString url = Urls::getTokenForRTC();
    try {
        auto posting = HttpUtil::post(
            url, Json{{"room", roomID.toStdString()}, {"identity", identity.toStdString()}}, chatTokenOptions());
        const Json data = co_await posting;
        if (!data.is_object())
            throw std::runtime_error("返回的 data 不是对象");
        SignalingCertificate certificate = SignalingCertificate::fromJson(data);
        certificate.roomID = roomID;
        co_return certificate;
    } catch (const HttpUtilError& e) {
        // Caught ahead of its base std::exception, so that the log keeps the code the error
        // carries.
        Logger::print(QStringLiteral("e: %1 errCode: %2").arg(url).arg(e.errCode));
        throw;
    } catch (const std::exception&) {
        // Errors without a code, such as a data value that is no object, are logged as -1.
        Logger::print(QStringLiteral("e: %1 errCode: -1").arg(url));
        throw;
    }
}

} // namespace velmora_common
