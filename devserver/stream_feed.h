// What a route's handler writes into a kept-open streamed answer after answering: every write
// goes out as one chunk to each open stream fed by it. Shared by the handler and the streams.
#pragma once

#include <QByteArray>
#include <QObject>

namespace devserver {

class StreamFeed final : public QObject {
    Q_OBJECT
public:
    void write(const QByteArray& chunk) { emit written(chunk); }
    // Ends the streams fed by it once what was written went out.
    void end() { emit ended(); }

signals:
    void written(const QByteArray& chunk);
    void ended();
};

} // namespace devserver
