// Puts the client's process-wide state back as a fresh start has it: routes, registered
// controllers, the overlay and busy view, the HTTP client, the local store and the signed-in
// token. For tests linked with the application; fixtures call it around each test.
#pragma once

#include "framework/overlay.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "global.h"
#include "utils/http/request.h"
#include "utils/storage/loacal_storage.h"
#include "widgets/loading_view.h"

#include <QCoreApplication>

namespace testing_support {

inline void resetClientState()
{
    Request::resetForTests();
    Router::resetInstance();
    Registry::resetInstance();
    Overlay::resetInstance();
    LoadingView::singleton().dismiss();
    LoacalStorage::resetForTests();
    Global::token = UserTokenModel{};
    Global::isPersonalAccount = false;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace testing_support
