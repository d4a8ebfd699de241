/*
 * Fetches pictures by address and remembers the outcome of each. The state table makes the first
 * call for an address start the request and later calls just look up the result; finished tells
 * listeners when to ask again.
 */
#include "components/markdown_editor/editor/embed_images.h"

#include "common/config/network_limits.h"
#include "common/config/server_address.h"
#include "utils/http/reply_size_limit.h"

#include "utils/http/bounded_network_manager.h"
#include <QNetworkReply>

EmbedImages::EmbedImages(QObject* parent)
    : QObject(parent)
{
}

EmbedImages::State EmbedImages::state(const QString& source)
{
    if (const auto it = m_states.constFind(source); it != m_states.constEnd())
        return *it;
    const QUrl url(source);
    if (!ServerAddress::isContentUrl(url)) {
        // A refused address is remembered as failed without a request, and finished is not emitted
        // for it.
        m_states.insert(source, State::Failed);
        return State::Failed;
    }
    if (!m_network)
        m_network = new BoundedNetworkManager(this);
    // Recorded before the request, so repeated calls from layout and painting do not start a
    // second one.
    m_states.insert(source, State::Loading);
    auto* reply = m_network->get(QNetworkRequest(url));
    reply_size_limit::watch(*reply, NetworkLimits::current().pictureBytes);
    connect(reply, &QNetworkReply::finished, this, [this, reply, source] {
        reply->deleteLater();
        QImage picture;
        if (reply->error() == QNetworkReply::NoError && !reply_size_limit::exceeded(*reply))
            picture.loadFromData(reply->readAll());
        // An error, an oversized reply or undecodable data all leave the picture null. State and
        // picture are stored before the signal, so a listener asking back finds both.
        m_states.insert(source, picture.isNull() ? State::Failed : State::Ready);
        if (!picture.isNull())
            m_images.insert(source, picture);
        emit finished(source);
    });
    return State::Loading;
}
