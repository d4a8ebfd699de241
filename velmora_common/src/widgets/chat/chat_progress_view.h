// The upload overlay of a picture or video thumbnail: dark box with a progress ring, hidden at
// 100 %. Keeps the latest percentage published for its own message. Owned by the thumbnail.
#pragma once

#include "framework/subject.h"
#include "widgets/chat/chat_values.h"

#include <QString>
#include <QWidget>

namespace velmora_common {

enum class ProgressType { picture, video, file };

QString progressTypeName(ProgressType type);

// The page's upload progress by message id, in percent; replays its latest event.
using ProgressStream = BehaviorSubject<MsgStreamEv<int>>;

class ChatProgressView : public QWidget {
    Q_OBJECT
public:
    ChatProgressView(bool isISend, qreal width, qreal height, QString messageId, ProgressStream* sendProgressStream,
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
