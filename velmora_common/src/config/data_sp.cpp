/*
 * Gives typed access to the one SpUtil store, with a fixed key for each value. The certificate
 * passes through toJson and fromJson, while the account and the server override are handled as
 * plain JSON.
 */
#include "config/data_sp.h"

#include "config/sp_util.h"

namespace velmora_common {

void DataSp::init()
{
    SpUtil::instance().init();
}

bool DataSp::putLoginCertificate(const LoginCertificate& certificate)
{
    return SpUtil::instance().putObject(kLoginCertificate, certificate.toJson());
}

std::optional<LoginCertificate> DataSp::getLoginCertificate()
{
    return SpUtil::instance().getObj<LoginCertificate>(kLoginCertificate, &LoginCertificate::fromJson);
}

bool DataSp::removeLoginCertificate()
{
    return SpUtil::instance().remove(kLoginCertificate);
}

std::optional<QString> DataSp::chatToken()
{
    // Reads and decodes the whole certificate on each call, so a malformed one throws here too.
    const auto certificate = getLoginCertificate();
    return certificate ? std::optional(certificate->chatToken) : std::nullopt;
}

bool DataSp::putLoginAccount(const Json& account)
{
    return SpUtil::instance().putObject(kLoginAccount, account);
}

std::optional<Json> DataSp::getServerConfig()
{
    return SpUtil::instance().getObject(kServer);
}

} // namespace velmora_common
