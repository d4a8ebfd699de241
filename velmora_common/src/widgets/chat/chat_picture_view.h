// A picture message in its row: a thumbnail without bubble, sized once from the picture's own
// dimensions; the own full-size file while it exists (with the upload overlay), else the network
// thumbnail, else (no address) the picture of one that could not be loaded. Owned by the message
// row.
#pragma once

#include "models/message.h"
#include "widgets/chat/chat_progress_view.h"

#include <QWidget>

namespace velmora_common {

class ChatPictureView : public QWidget {
    Q_OBJECT
public:
    ChatPictureView(ProgressStream* sendProgressStream, bool isISend, Message message, QWidget* parent = nullptr);

    // The message with the local-file check's answer in its exMap, for the list to keep.
    const Message& message() const { return m_message; }
    QSizeF trulySize() const { return {m_trulyWidth, m_trulyHeight}; }
    // The image shown (the picture that could not be loaded when there is no usable file or
    // address) and the upload overlay (only over the own local file).
    QWidget* child() const { return m_child; }
    ChatProgressView* progressView() const { return m_progressView; }
    bool showsLocalFile() const { return m_progressView != nullptr; }

private:
    void _createChildView(ProgressStream* sendProgressStream);
    QWidget* _buildPathPicture(const QString& path, ProgressStream* sendProgressStream);
    QWidget* _buildUrlPicture(const QString& url);

    Message m_message;
    bool m_isISend;
    qreal m_trulyWidth = 1;
    qreal m_trulyHeight = 1;
    QWidget* m_child = nullptr;
    ChatProgressView* m_progressView = nullptr;
};

} // namespace velmora_common
