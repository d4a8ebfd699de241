/*
 * Supplies the knowledge panel's colours for the dark and light themes, and two small widgets that
 * paint themselves. The spinner redraws an arc whose angle a looping animation drives; the file
 * icon draws a page with its extension and reports left clicks.
 */
#include "components/file_write/chat/components/kg_com/kg_com_palette.h"

#include "common/theme/dark_theme_provider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

KgComPalette KgComPalette::current()
{
    // The colours are given by position, so both sets must keep the same order.
    if (currentTheme().dark)
        return {QColor(0x1F, 0x22, 0x28), QColor(0xE6, 0xE8, 0xEB), QColor(0x8E, 0x9A, 0xB0), QColor(0x3A, 0x3F, 0x48),
            QColor(0x26, 0x2A, 0x31), QColor(0x2A, 0x2E, 0x35), QColor(0x30, 0x34, 0x3C), QColor(0x2E, 0xB8, 0x6B)};
    return {QColor(0xFF, 0xFF, 0xFF), QColor(0x1F, 0x23, 0x29), QColor(0x8E, 0x9A, 0xB0), QColor(0xE5, 0xE8, 0xEE),
        QColor(0xF7, 0xF8, 0xFA), QColor(0xFF, 0xFF, 0xFF), QColor(0xF2, 0xF4, 0xF7), QColor(0x15, 0x80, 0x3D)};
}

KgSpinner::KgSpinner(int size, QWidget* parent)
    : QWidget(parent)
    , m_turn(this)
{
    setFixedSize(size, size);
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(360.0);
    m_turn.setDuration(900);
    // Loops until hideEvent stops it, so a hidden spinner causes no repaints.
    m_turn.setLoopCount(-1);
    connect(&m_turn, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void KgSpinner::showEvent(QShowEvent*)
{
    m_turn.start();
}

void KgSpinner::hideEvent(QHideEvent*)
{
    m_turn.stop();
}

void KgSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x25, 0x7C, 0xFF), 2, Qt::SolidLine, Qt::RoundCap));
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise; the minus makes it turn
    // clockwise, so 90 degrees becomes -1440. The span of 270 degrees leaves a quarter open.
    painter.drawArc(box, int(-m_turn.currentValue().toDouble() * 16), 270 * 16);
}

KgFileIcon::KgFileIcon(const QString& ext, QWidget* parent)
    : QWidget(parent)
    , m_ext(ext)
{
    setFixedSize(28, 32);
    setCursor(Qt::PointingHandCursor);
}

void KgFileIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath page;
    page.moveTo(3, 1);
    page.lineTo(19, 1);
    page.lineTo(26, 8);
    page.lineTo(26, 31);
    page.lineTo(3, 31);
    page.closeSubpath();
    painter.fillPath(page, QColor(0x25, 0x7C, 0xFF));
    // Covers the slanted corner as the fold.
    painter.fillRect(QRectF(19, 1, 7, 7), QColor(0x8F, 0xBA, 0xFF));
    if (m_ext.isEmpty())
        return;
    QFont font = painter.font();
    font.setPixelSize(7);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // Shortened to 22 pixels to fit the 23 pixel wide page.
    const QString shown = QFontMetrics(font).elidedText(m_ext, Qt::ElideRight, 22);
    painter.drawText(QRectF(3, 17, 23, 12), Qt::AlignCenter, shown);
}

void KgFileIcon::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the icon cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}
