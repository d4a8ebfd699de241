// The route in which the picture preview and the video player open over a chat: it covers the
// window, fades its page in over 350 ms and out as it closes, and is not opaque, so the page beneath stays painted
// wherever its page draws nothing. A tap outside does not close it; pushed on the router.
#pragma once

#include <QCoroTask>
#include <QVariant>
#include <QWidget>
#include <functional>

namespace velmora_common {

class TransparentRoute {
public:
    static constexpr int kTransitionMs = 350;

    // Opens the page that `builder` makes; finishes with the route's result when it closes.
    static QCoro::Task<QVariant> push(std::function<QWidget*()> builder);
};

} // namespace velmora_common
