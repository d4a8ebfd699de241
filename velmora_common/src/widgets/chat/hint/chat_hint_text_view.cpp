/*
 * Lays out and paints text made of coloured pieces, one of which may react to taps. The
 * constructor joins the pieces into one string and keeps their starts, so that a character
 * position can be traced back to its piece. Measuring, painting and hit testing share one
 * QTextLayout, and each lays it out again for its own width before reading it. The subclasses
 * supply the pieces and, in one case, the tap action.
 */
#include "widgets/chat/hint/chat_hint_text_view.h"

#include "res/str_res.h"
#include "res/styles.h"
#include "widgets/chat/chat_values.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextLine>

namespace velmora_common {

HintLineView::HintLineView(QList<HintSpan> pieces, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent)
    , m_pieces(std::move(pieces))
    , m_alignment(alignment)
{
    const TextStyle& grey = Styles::ts_8E9AB0_12sp();
    const TextStyle& blue = Styles::ts_0089FF_12sp();
    QList<QTextLayout::FormatRange> formats;
    for (const HintSpan& piece : m_pieces) {
        // Each start is the length joined so far: pieces of 5 and 3 characters start at 0 and 5.
        m_starts.append(m_plain.size());
        QTextLayout::FormatRange range;
        range.start = int(m_plain.size());
        range.length = int(piece.text.size());
        range.format.setForeground((piece.highlighted ? blue : grey).color);
        formats.append(range);
        m_plain += piece.text;
    }
    m_layout = std::make_unique<QTextLayout>(m_plain, grey.font(font()));
    m_layout->setFormats(formats);
    QTextOption option(alignment);
    // Breaks between words where it can and inside a word too long for a line, such as a long
    // name.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// The index counts in the order of the constructor's pieces. Mouse tracking is needed for move
// events without a pressed button, which set the cursor shape.
void HintLineView::setTappablePiece(qsizetype index, std::function<void()> onTap)
{
    m_tappable = index;
    m_onTap = std::move(onTap);
    setMouseTracking(true);
}

// Const, yet it changes the lines held by m_layout: whatever was read from them before is out of
// date after a call with another width.
qreal HintLineView::layoutAt(qreal width) const
{
    return layOutLines(*m_layout, width);
}

int HintLineView::heightForWidth(int width) const
{
    if (m_plain.isEmpty())
        return 0;
    return qCeil(layoutAt(qMin<qreal>(width, maxWidth())));
}

QSize HintLineView::sizeHint() const
{
    if (m_plain.isEmpty())
        return QSize(0, 0);
    layoutAt(1e6);
    // The height is taken at this capped width, so both parts of the hint describe the same line
    // breaks.
    const int width = qCeil(qMin(m_layout->boundingRect().width(), maxWidth()));
    return QSize(width, heightForWidth(width));
}

void HintLineView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // pieceAt and pieceRect repeat this width and the offset below, and must match them for taps
    // to land on the drawn text. In a view 400 wide with a maxWidth of 300, the text starts at 50.
    const qreal width = qMin<qreal>(this->width(), maxWidth());
    layoutAt(width);
    // The line block is centred in the view when the view is wider than the text may be.
    m_layout->draw(&painter, QPointF((this->width() - width) / 2, 0));
}

qsizetype HintLineView::pieceAt(const QPointF& point) const
{
    const qreal width = qMin<qreal>(this->width(), maxWidth());
    layoutAt(width);
    const QPointF local = point - QPointF((this->width() - width) / 2, 0);
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        // A line's rect spans the full layout width, so the natural text bounds are tested too;
        // otherwise a tap beside a short line would count as one on its text.
        if (!line.rect().contains(local) || local.x() > line.naturalTextRect().right()
            || local.x() < line.naturalTextRect().left())
            continue;
        // CursorOnCharacter gives the character under the point, not the nearest gap between two,
        // so the right half of a piece's last character still belongs to that piece.
        const int position = line.xToCursor(local.x(), QTextLine::CursorOnCharacter);
        // Searches from the back for the last start not after the position: with starts 0 and 5,
        // position 4 gives piece 0 and position 6 piece 1.
        for (qsizetype piece = m_starts.size() - 1; piece >= 0; --piece)
            if (position >= m_starts[piece])
                return piece;
    }
    return -1;
}

// The index must be one of m_pieces. For a piece that wraps, the rectangle covers its part on the
// line where it starts: with start 5, length 10 and a line ending at 12, the right edge is at 12.
QRect HintLineView::pieceRect(qsizetype index) const
{
    const qreal width = qMin<qreal>(this->width(), maxWidth());
    layoutAt(width);
    const int start = int(m_starts.value(index));
    const QTextLine line = m_layout->lineForTextPosition(start);
    if (!line.isValid())
        return {};
    const qreal left = line.cursorToX(start);
    const qreal right
        = line.cursorToX(qMin<int>(start + int(m_pieces[index].text.size()), line.textStart() + line.textLength()));
    const qreal offset = (this->width() - width) / 2;
    return QRectF(offset + left, line.y(), right - left, line.height()).toAlignedRect();
}

void HintLineView::mouseMoveEvent(QMouseEvent* event)
{
    const bool over = m_tappable >= 0 && pieceAt(event->position()) == m_tappable;
    setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void HintLineView::mousePressEvent(QMouseEvent* event)
{
    // A press off the tappable piece stays unaccepted and goes on to the parent; an accepted one
    // brings its release here.
    event->setAccepted(m_tappable >= 0 && pieceAt(event->position()) == m_tappable);
}

void HintLineView::mouseReleaseEvent(QMouseEvent* event)
{
    // The position is tested again, so dragging off the piece before releasing cancels the tap.
    if (m_tappable >= 0 && pieceAt(event->position()) == m_tappable && m_onTap)
        m_onTap();
}

ChatHintTextView::ChatHintTextView(const Message& message, const QString& selfUserID, QWidget* parent)
    : HintLineView(chatHintSpans(message, selfUserID), Qt::AlignHCenter, parent)
{
}

// Being blocked wins over being deleted. With neither, the list is empty and the view's height is
// 0.
QList<HintSpan> ChatFriendRelationshipAbnormalHintView::pieces(
    bool blockedByFriend, bool deletedByFriend, const QString& name)
{
    if (blockedByFriend)
        return {{StrRes::blockedByFriendHint(), false}};
    if (!deletedByFriend)
        return {};
    return {{StrRes::fill(StrRes::deletedByFriendHint(), {name}), false}, {StrRes::sendFriendVerification(), true}};
}

ChatFriendRelationshipAbnormalHintView::ChatFriendRelationshipAbnormalHintView(bool blockedByFriend,
    bool deletedByFriend, const QString& name, std::function<void()> onSendVerification, QWidget* parent)
    : HintLineView(pieces(blockedByFriend, deletedByFriend, name), Qt::AlignLeft, parent)
{
    // The same condition under which pieces returns two entries; index 1 is the verification text,
    // so the order there and this index must change together.
    if (!blockedByFriend && deletedByFriend)
        setTappablePiece(1, std::move(onSendVerification));
}

} // namespace velmora_common
