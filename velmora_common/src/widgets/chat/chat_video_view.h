// A video message in its row: the snapshot with a play mark, the upload overlay and the length in
// a corner, always pictureWidth wide. Owned by the message row.
#pragma once

#include "models/message.h"
#include "widgets/chat/chat_progress_view.h"

#include <QWidget>

class QLabel;

namespace velmora_common {

class ChatVideoView : public QWidget {
    Q_OBJECT
public:
    ChatVideoView(bool isISend, ProgressStream* sendProgressStream, Message message, QWidget* parent = nullptr);

    // The message with the local-file check's answer in its exMap, for the list to keep.
    const Message& message() const { return m_message; }
    QSizeF trulySize() const { return {m_trulyWidth, m_trulyHeight}; }
    QWidget* thumbnail() const { return m_thumb; }
    bool showsLocalFile() const { return m_local; }
    ChatProgressView* progressView() const { return m_progressView; }
    // The length text; absent when the video has no duration.
    QLabel* durationLabel() const { return m_duration; }

private:
    void _createThumbView();

    Message m_message;
    bool m_isISend;
    qreal m_trulyWidth = 1;
    qreal m_trulyHeight = 1;
    bool m_local = false;
    QWidget* m_thumb = nullptr;
    ChatProgressView* m_progressView = nullptr;
    QLabel* m_duration = nullptr;
};

} // namespace velmora_common
