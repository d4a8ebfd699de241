// The upload overlay of a picture or video thumbnail: dark box with a progress ring, hidden at
// 100 %. Keeps the latest percentage published for its own message. Owned by the thumbnail.
#pragma once

#include "framework/subject.h"

#include <QString>
#include <QWidget>
#include <functional>

namespace velmora_common {

enum class ProgressType { picture, video, file };

QString progressTypeName(ProgressType type);

// How an overlay hears of upload progress: `listen` calls `onEvent(msgId, percent)` with the
// latest event at once (when there is one) and with every later one, for as long as `context`
// lives; the page adapts its progress stream to it.
using ProgressSource
    = std::function<Subscription(QObject* context, std::function<void(const QString& msgId, int percent)> onEvent)>;

class ChatProgressView : public QWidget {
    Q_OBJECT
public:
    ChatProgressView(bool isISend, qreal width, qreal height, QString messageId, const ProgressSource& source,
        ProgressType type, QWidget* parent = nullptr);
    ~ChatProgressView() override;

    int progress() const { return m_progress; }
    ProgressType type() const { return m_type; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setProgress(int progress);

    bool m_isISend;
    QString m_messageId;
    ProgressType m_type;
    int m_progress = 100;
    Subscription m_subscription;
};

} // namespace velmora_common
