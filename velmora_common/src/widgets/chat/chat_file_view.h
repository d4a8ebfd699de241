// A file message in its row: a white card with the file's name, its size and a type icon, with
// a thin upload bar that shows only below 100 %. A tap opens the file's address outside the app
// (http and https only). Owned by the message row.
#pragma once

#include "models/message.h"

#include <QWidget>

class QLabel;

namespace velmora_common {

class ImageView;

// The card's upload bar: shown only while its progress differs from 100.
class ChatLinearProgressView : public QWidget {
    Q_OBJECT
public:
    ChatLinearProgressView(qreal width, qreal height, int progress, QWidget* parent = nullptr);

    int progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_progress = 0;
};

class ChatFileView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCardWidth = 220;

    explicit ChatFileView(Message message, int progress = 100, qreal width = 158, QWidget* parent = nullptr);

    QLabel* nameLabel() const { return m_name; }
    QLabel* sizeLabel() const { return m_size; }
    ImageView* icon() const { return m_icon; }
    ChatLinearProgressView* progressBar() const { return m_progress; }

    // Hands the file's address to the URL launcher; other schemes are refused and logged.
    // False when nothing was opened.
    bool openFile();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Message m_message;
    QLabel* m_name = nullptr;
    QLabel* m_size = nullptr;
    ImageView* m_icon = nullptr;
    ChatLinearProgressView* m_progress = nullptr;
};

} // namespace velmora_common
