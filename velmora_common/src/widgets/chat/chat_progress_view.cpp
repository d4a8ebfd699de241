/*
 * Draws the upload state over a thumbnail or file icon and keeps it current through its own
 * subscription. Each stream event for the view's message goes to setProgress, which stores the
 * percentage, sets the visibility and requests the repaint that paintEvent answers. It starts
 * hidden at 100, so without a stream it never shows.
 */
#include "widgets/chat/chat_progress_view.h"

#include "res/screen_adapt.h"
#include "widgets/image_view.h"

#include <QPainter>

namespace velmora_common {

QString progressTypeName(ProgressType type)
{
    switch (type) {
    case ProgressType::picture:
        return QStringLiteral("ProgressType.picture");
    case ProgressType::video:
        return QStringLiteral("ProgressType.video");
    case ProgressType::file:
        return QStringLiteral("ProgressType.file");
    }
    return {};
}

ChatProgressView::ChatProgressView(bool isISend, qreal width, qreal height, QString messageId,
    ProgressStream* sendProgressStream, ProgressType type, QWidget* parent)
    : QWidget(parent)
    , m_isISend(isISend)
    , m_messageId(std::move(messageId))
    , m_type(type)
{
    setFixedSize(qRound(width), qRound(height));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Comes before the subscription so that a replayed event can still show the view; hiding
    // afterwards would undo it.
    hide();
    if (sendProgressStream)
        m_subscription = sendProgressStream->listen(this, [this](const MsgStreamEv<int>& event) {
            if (event.msgId == m_messageId)
                setProgress(event.value);
        });
}

ChatProgressView::~ChatProgressView()
{
    // The callback captures this, so it must not outlive the view.
    m_subscription.cancel();
}

void ChatProgressView::setProgress(int progress)
{
    m_progress = progress;
    // Only exactly 100 hides the view; a value outside 0 to 100 still shows it, and paintEvent
    // clamps the arc.
    setVisible(m_progress != 100);
    update();
}

void ChatProgressView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool file = m_type == ProgressType::file;
    if (file)
        painter.drawPixmap(QRectF(0, 0, ScreenAdapt::w(38), ScreenAdapt::h(44)).toRect(),
            QPixmap(ImageView::resourcePath(QStringLiteral("assets/images/ic_file_mask.webp"))));
    else
        painter.fillPath(borderRadius(m_isISend).path(rect()), Styles::c_000000_opacity70());
    const qreal side = ScreenAdapt::w(file ? 22 : 40);
    const QRectF ring(QPointF((width() - side) / 2, (height() - side) / 2), QSizeF(side, side));
    const QRectF arc = ring.adjusted(0.75, 0.75, -0.75, -0.75);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawEllipse(arc);
    painter.setPen(QPen(QColor(0xFF0089FF), 1.5));
    // Qt counts angles in sixteenths of a degree, and a negative span runs clockwise from the 12
    // o'clock start: 25 % gives -1440, a quarter turn.
    painter.drawArc(arc, 90 * 16, -int(std::clamp(m_progress, 0, 100) / 100.0 * 360 * 16));
    if (file && !m_isISend)
        painter.drawPixmap(QRectF(ring.center() - QPointF(ScreenAdapt::w(5.5), ScreenAdapt::h(5.5)),
                               QSizeF(ScreenAdapt::w(11), ScreenAdapt::h(11)))
                               .toRect(),
            QPixmap(ImageView::resourcePath(QStringLiteral("assets/images/ic_progress_going.webp"))));
}

} // namespace velmora_common
