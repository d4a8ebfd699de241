// How far a client socket reads ahead of its reader: Qt's read buffer, and the kernel's receive
// buffer once the connection is up. Left to itself the kernel grows a connection's buffer (up to
// 32 MiB on common systems), so a fast sender gets that much out past any cap the reader sets.
#pragma once

#include <QtGlobal>

class QAbstractSocket;

namespace socket_buffers {

// The kernel's receive buffer asked for (the kernel books twice that for its own use).
inline constexpr int kReceiveBytes = 256 << 10;

// Qt reads at most `readAheadBytes` ahead; the kernel's buffer is fixed at kReceiveBytes.
void bound(QAbstractSocket& socket, qint64 readAheadBytes);

} // namespace socket_buffers
