#include "utils/http/relogin.h"

#include "framework/router.h"
#include "global.h"
#include "utils/storage/loacal_storage.h"

void deleteTokenAndReLogin()
{
    Global::token.reset();
    LoacalStorage::instance().remove(QStringLiteral("user_token"));
    // Not awaited: the task ends when the login route closes.
    Router::instance().offAllNamed(QStringLiteral("/login"));
}
