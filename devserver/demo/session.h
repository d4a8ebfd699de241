// The demo account's identity and the guard of the routes that need its sign-in.
#pragma once

#include "devserver/dev_server.h"

namespace devserver::demo {

inline constexpr auto kAccount = "13800138000";
// MD5 of the demo password "123456", as the login page sends it.
inline constexpr auto kPasswordMd5 = "e10adc3949ba59abbe56e057f20f883e";
inline constexpr auto kToken = "demo-token-7f3a9c";
inline constexpr auto kImToken = "demo-im-token-52b1e8";
inline constexpr int kUserId = 10001;
inline constexpr auto kOpenId = "2001";
// MD5 of the demo administrator password "admin123", and the grant its check hands out.
inline constexpr auto kAdminPasswordMd5 = "0192023a7bbd73250516f069df18b500";
inline constexpr auto kPowerUuid = "demo-power-3c9e1a";

// Answers 401 unless the request carries the demo token as `Authorization`.
Handler signedIn(Handler handler);

} // namespace devserver::demo
