/*
 * Login data is turned into JSON text and kept under two fixed keys of the local store. Reading
 * back is tolerant: a missing, empty, unparsable or non-object text counts as no stored
 * certificate. Each write or removal passes on the store's own result.
 */
#include "utils/data_sp.h"

#include "utils/json_qt.h"
#include "utils/storage/loacal_storage.h"

namespace {

const QString kLoginCertificate = QStringLiteral("loginCertificate");
const QString kLoginAccount = QStringLiteral("loginAccount");

QString text(const nlohmann::ordered_json& json, const char* key)
{
    // A value that is not a string, such as a number, also reads as "" instead of throwing.
    const auto it = json.find(key);
    return it != json.end() && it->is_string() ? it->get<QString>() : QString();
}

} // namespace

LoginCertificate LoginCertificate::fromJson(const nlohmann::ordered_json& json)
{
    return {text(json, "userID"), text(json, "imToken"), text(json, "chatToken")};
}

nlohmann::ordered_json LoginCertificate::toJson() const
{
    return {{"userID", userID}, {"imToken", imToken}, {"chatToken", chatToken}};
}

bool DataSp::putLoginCertificate(const LoginCertificate& certificate)
{
    return LoacalStorage::instance().setString(kLoginCertificate, jsonText(certificate.toJson()));
}

std::optional<LoginCertificate> DataSp::getLoginCertificate()
{
    const auto stored = LoacalStorage::instance().getString(kLoginCertificate);
    if (!stored || stored->isEmpty())
        return std::nullopt;
    // With exceptions switched off, broken text yields a discarded value, which fails the object
    // test below.
    const auto json = nlohmann::ordered_json::parse(stored->toStdString(), nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    return LoginCertificate::fromJson(json);
}

bool DataSp::removeLoginCertificate()
{
    return LoacalStorage::instance().remove(kLoginCertificate);
}

bool DataSp::putLoginAccount(const nlohmann::ordered_json& account)
{
    return LoacalStorage::instance().setString(kLoginAccount, jsonText(account));
}
