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

QCoro::Task<SignalingCertificate> Apis::getTokenForRTC(QString roomID, QString identity)
{
    try {
        auto posting = HttpUtil::post(Urls::getTokenForRTC(),
            Json{{"room", roomID.toStdString()}, {"identity", identity.toStdString()}}, chatTokenOptions());
        const Json data = co_await posting;
        if (!data.is_object())
            throw std::runtime_error("返回的 data 不是对象");
        SignalingCertificate certificate = SignalingCertificate::fromJson(data);
        certificate.roomID = roomID;
        co_return certificate;
    } catch (const std::exception& e) {
        Logger::print(QStringLiteral("e:") + QString::fromUtf8(e.what()));
        throw;
    }
}

} // namespace velmora_common
