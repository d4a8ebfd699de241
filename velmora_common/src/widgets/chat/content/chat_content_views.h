// Small content views of message rows: the contact card, the merged messages, the call record
// and the location strip. Each draws a peer's texts as plain text; owned by its parent widget.
#pragma once

#include <QWidget>

struct Message;

namespace velmora_common {

class AvatarView;

// A white card 220 wide: the card's avatar (circle) and nickname, a "个人名片" footer. It takes
// taps itself (press feedback, no action), so the row's content tap does not run.
class ChatCardView : public QWidget {
    Q_OBJECT
public:
    explicit ChatCardView(const Message& message, QWidget* parent = nullptr);

    QString nickname() const;
    AvatarView* avatar() const { return m_avatar; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    AvatarView* m_avatar = nullptr;
    QString m_nickname;
    bool m_pressed = false;
};

// The title, a divider and the trimmed summary lines of a merged message, at most 200 w wide.
class ChatMergeMsgView : public QWidget {
    Q_OBJECT
public:
    explicit ChatMergeMsgView(const Message& message, QWidget* parent = nullptr);

    // The title, then the summary lines as shown.
    QStringList texts() const { return m_texts; }

private:
    QStringList m_texts;
};

// One line: the voice or video call icon and what the record says.
class ChatCallItemView : public QWidget {
    Q_OBJECT
public:
    ChatCallItemView(const QString& content, const QString& type, QWidget* parent = nullptr);

    // "assets/images/ic_voice_call_msg.webp" for "audio", else the video icon.
    static QString iconFor(const QString& type);
};

// A location message: a 200 w grey-framed white strip with the description on one line.
class ChatLocationView : public QWidget {
    Q_OBJECT
public:
    explicit ChatLocationView(const Message& message, QWidget* parent = nullptr);

    bool isEmpty() const { return !m_hasLocation; }
    QString description() const { return m_description; }
    // The description as drawn at the current width (with the ellipsis).
    QString shownDescription() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textRect() const;

    bool m_hasLocation;
    QString m_description;
};

} // namespace velmora_common
