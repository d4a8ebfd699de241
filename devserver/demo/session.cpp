/*
 * Wraps a handler in one that checks the sign-in header on each request before passing it on.
 */
#include "devserver/demo/session.h"

namespace devserver::demo {

Handler signedIn(Handler handler)
{
    return [handler = std::move(handler)](const RecordedRequest& request) {
        if (request.header("Authorization") != kToken)
            return Reply::status(401);
        return handler(request);
    };
}

} // namespace devserver::demo
