// Loads the pictures of image embeds from their addresses (http and https only), once per address,
// and keeps them for the editor that owns it.
#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QUrl>

class QNetworkAccessManager;

class EmbedImages : public QObject {
    Q_OBJECT
public:
    enum class State { Loading, Ready, Failed };

    explicit EmbedImages(QObject* parent = nullptr);

    // Starts loading on the first call for an address.
    State state(const QString& source);
    QImage image(const QString& source) const { return m_images.value(source); }

signals:
    void finished(const QString& source);

private:
    QNetworkAccessManager* m_network = nullptr;
    QHash<QString, State> m_states;
    QHash<QString, QImage> m_images;
};
