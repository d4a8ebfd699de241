// The network client of streamed answers: a thread of its own with its own access manager, so that
// an answer is read, counted and capped (StreamFetch) even while the UI thread is busy. Owned by
// Request; its thread and every answer still open end with it.
#pragma once

#include <QThread>

class QNetworkAccessManager;
class StreamFetch;

class StreamNetwork {
public:
    StreamNetwork();
    ~StreamNetwork();
    StreamNetwork(const StreamNetwork&) = delete;
    StreamNetwork& operator=(const StreamNetwork&) = delete;

    // Moves `fetch` to the stream thread and sends its request there. It lives there until
    // StreamFetch::stop or the end of this client.
    void start(StreamFetch* fetch);

private:
    QThread m_thread;
    QObject* m_anchor = nullptr; // lives on m_thread; parent of the manager and the fetches
    QNetworkAccessManager* m_manager = nullptr;
};
