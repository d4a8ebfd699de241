#include "utils/stream/stream_network.h"

#include "utils/stream/stream_fetch.h"

#include "utils/http/bounded_network_manager.h"
#include <QNetworkRequest>

StreamNetwork::StreamNetwork()
{
    m_thread.setObjectName(QStringLiteral("stream network"));
    m_anchor = new QObject;
    m_anchor->moveToThread(&m_thread);
    m_thread.start();
    // Made on its thread, so that its internals belong there.
    QMetaObject::invokeMethod(
        m_anchor,
        [this] {
            m_manager = new BoundedNetworkManager(m_anchor);
            // As Request's own client: never to another origin.
            m_manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        },
        Qt::BlockingQueuedConnection);
}

StreamNetwork::~StreamNetwork()
{
    // Open answers are aborted and their fetches deleted on their own thread.
    QMetaObject::invokeMethod(
        m_anchor, [anchor = m_anchor] { delete anchor; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void StreamNetwork::start(StreamFetch* fetch)
{
    fetch->moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        m_anchor,
        [fetch, anchor = m_anchor, manager = m_manager] {
            fetch->setParent(anchor);
            fetch->start(manager);
        },
        Qt::QueuedConnection);
}
