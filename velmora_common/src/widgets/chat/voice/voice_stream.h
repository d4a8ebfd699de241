// The application-wide voice stream: a voice bubble announces the message id it wants played,
// and every voice bubble starts or stops its own player on it. Delivery is queued and nothing is
// kept for a listener that comes later. Lives for the whole run.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace velmora_common {

class VoiceStream : public QObject {
    Q_OBJECT
public:
    void add(const QString& clientMsgID) { emit published(clientMsgID); }

    // `onId` runs on `context`'s thread, queued, for every id published after this call.
    QMetaObject::Connection listen(QObject* context, std::function<void(const QString&)> onId)
    {
        return connect(this, &VoiceStream::published, context, std::move(onId), Qt::QueuedConnection);
    }

signals:
    void published(const QString& clientMsgID);
};

// The one stream of the run, made on first use.
VoiceStream& voiceStreamController();

} // namespace velmora_common
