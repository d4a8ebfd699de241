// The IM side's stored values: the IM login certificate and the last login account, kept as JSON
// texts in the local store (owner-only file). Static only.
#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// The IM login kept across runs. `imToken` and `chatToken` are credentials: never logged.
struct LoginCertificate {
    QString userID;
    QString imToken;
    QString chatToken;

    // Missing or null keys read as "".
    static LoginCertificate fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
};

class DataSp {
public:
    static bool putLoginCertificate(const LoginCertificate& certificate);
    static std::optional<LoginCertificate> getLoginCertificate();
    static bool removeLoginCertificate();
    static bool putLoginAccount(const nlohmann::ordered_json& account);
};
