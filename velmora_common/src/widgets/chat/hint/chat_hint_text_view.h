// Notification lines in the middle of a conversation: `ChatHintTextView` draws a notification
// message's line (names in blue, the rest in grey, centred, at most maxWidth wide), and
// `ChatFriendRelationshipAbnormalHintView` the hint that the peer refused a message or is no
// longer a friend, with its tappable "send verification" text. Plain text only.
#pragma once

#include "widgets/chat/hint/hint_spans.h"

#include <QTextLayout>
#include <QWidget>
#include <functional>
#include <memory>

struct Message;

namespace velmora_common {

// Pieces laid out with one text layout, centred; a tap on the tappable piece runs `onTap`.
class HintLineView : public QWidget {
    Q_OBJECT
public:
    HintLineView(QList<HintSpan> pieces, Qt::Alignment alignment, QWidget* parent = nullptr);

    const QList<HintSpan>& pieces() const { return m_pieces; }
    QString plainText() const { return m_plain; }
    // Makes piece `index` tappable (pointer cursor over it).
    void setTappablePiece(qsizetype index, std::function<void()> onTap);
    // The rectangle piece `index` occupies on the first line it starts on (for taps in tests).
    QRect pieceRect(qsizetype index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    qreal layoutAt(qreal width) const;
    qsizetype pieceAt(const QPointF& point) const;

    QList<HintSpan> m_pieces;
    QList<qsizetype> m_starts;
    QString m_plain;
    Qt::Alignment m_alignment;
    std::unique_ptr<QTextLayout> m_layout;
    qsizetype m_tappable = -1;
    std::function<void()> m_onTap;
};

class ChatHintTextView : public HintLineView {
    Q_OBJECT
public:
    ChatHintTextView(const Message& message, const QString& selfUserID, QWidget* parent = nullptr);
};

class ChatFriendRelationshipAbnormalHintView : public HintLineView {
    Q_OBJECT
public:
    ChatFriendRelationshipAbnormalHintView(bool blockedByFriend, bool deletedByFriend, const QString& name,
        std::function<void()> onSendVerification, QWidget* parent = nullptr);

    static QList<HintSpan> pieces(bool blockedByFriend, bool deletedByFriend, const QString& name);
};

} // namespace velmora_common
