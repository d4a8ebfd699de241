// The speech bubble around a message's content: own messages on a purple-blue gradient, others'
// on white, square at the corner next to the avatar, with a soft shadow painted from a cached
// pixmap. Owns its child.
#pragma once

#include "widgets/chat/chat_values.h"

#include <QColor>
#include <QWidget>
#include <optional>

namespace velmora_common {

enum class BubbleType { send, receiver };

// "BubbleType.send" / "BubbleType.receiver".
QString bubbleTypeName(BubbleType type);

class ChatBubble : public QWidget {
    Q_OBJECT
public:
    // Room kept around the bubble for its shadow (offset 2, 2 and blur 6).
    static constexpr int kShadowMargin = 6;

    ChatBubble(QWidget* child, BubbleType bubbleType, std::optional<QColor> backgroundColor = std::nullopt,
        Qt::Alignment alignment = Qt::AlignCenter, QWidget* parent = nullptr);

    BubbleType bubbleType() const { return m_type; }
    // The plain fill: the given colour, else 0xFFCCE7FE for send and white for receiver.
    QColor fillColor() const;
    // The send bubble's gradient covers the fill.
    bool hasGradient() const { return m_type == BubbleType::send; }
    CornerRadii radii() const { return borderRadius(m_type == BubbleType::send); }
    // The bubble's own rectangle (without the shadow's room).
    QRect bubbleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BubbleType m_type;
    std::optional<QColor> m_background;
};

} // namespace velmora_common
