// The IM side's typed values in the preferences store (SpUtil): the IM login certificate, the
// last login account and the optional server override. Stateless.
#pragma once

#include "models/login_certificate.h"

#include <optional>

namespace velmora_common {

class DataSp {
public:
    static constexpr const char* kLoginCertificate = "loginCertificate";
    static constexpr const char* kLoginAccount = "loginAccount";
    static constexpr const char* kServer = "server";

    // Opens the store (SpUtil::init).
    static void init();

    static bool putLoginCertificate(const LoginCertificate& certificate);
    // Nothing when no certificate is stored; a stored text that is not an object throws.
    static std::optional<LoginCertificate> getLoginCertificate();
    static bool removeLoginCertificate();
    // The stored certificate's chatToken, or nothing without a certificate.
    static std::optional<QString> chatToken();

    // {"account": the account name typed at login}.
    static bool putLoginAccount(const Json& account);
    // The server override {"apiUrl", "wsUrl", "authUrl"}, or nothing.
    static std::optional<Json> getServerConfig();
};

} // namespace velmora_common
