#include "utils/http/socket_buffers.h"

#include <QAbstractSocket>

void socket_buffers::bound(QAbstractSocket& socket, qint64 readAheadBytes)
{
    socket.setReadBufferSize(readAheadBytes);
    // The option needs the native socket, which exists once connected; nothing is sent before.
    QObject::connect(&socket, &QAbstractSocket::connected, &socket,
        [&socket] { socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kReceiveBytes); });
}
