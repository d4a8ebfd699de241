// Why a chat marks a streamed answer cut when its body closed cleanly before the event that ends
// the answer ("end", or the protocol's own): the server stopped midway.
#pragma once

#include <QString>
#include <string_view>

namespace stream_end {

inline constexpr std::string_view kClosedEarly = "连接在回答结束前关闭";

inline QString closedEarlyText()
{
    return QString::fromUtf8(kClosedEarly.data(), qsizetype(kClosedEarly.size()));
}

} // namespace stream_end
