// Caps the size of a network answer: once the length a reply announces, or what has arrived of
// it, passes the cap, the reply is aborted and marked, so its owner reports "too large" instead of
// the cancel. A reply of BoundedNetworkManager counts and stops at the socket itself; others are
// watched through their signals. Used by every client that reads answers from the network.
#pragma once

#include <QtGlobal>

class QNetworkReply;

namespace reply_size_limit {

void watch(QNetworkReply& reply, qint64 maxBytes);
// `reply` passed its cap (and was aborted, unless it had already finished): its body does not count.
bool exceeded(const QNetworkReply& reply);
// Marks `reply` as past its cap (before its owner aborts it).
void markExceeded(QNetworkReply& reply);

} // namespace reply_size_limit
