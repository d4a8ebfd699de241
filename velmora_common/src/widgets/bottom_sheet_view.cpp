/*
 * Builds a sheet from a list of items and handles the presses on it. The sheet works out each
 * row's corners, divider and alignment from its place in the list, and wraps the item's action so
 * that the Router goes back before it runs. The rows paint themselves and detect taps, while the
 * sheet itself handles presses in the gaps around them. The cancel row is an ordinary row whose
 * action only goes back.
 */
#include "widgets/bottom_sheet_view.h"

#include "framework/plain_label.h"
#include "framework/router.h"
#include "res/screen_adapt.h"
#include "res/str_res.h"
#include "res/styles.h"
#include "widgets/image_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora_common {

SheetRowView::SheetRowView(const SheetItem& item, CornerRadii radii, bool line, Qt::Alignment alignment,
    std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , m_label(item.label)
    , m_radii(radii)
    , m_line(line)
    , m_alignment(alignment)
    , m_onTap(std::move(onTap))
{
    setFixedHeight(qRound(ScreenAdapt::h(56)));
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stretches do the aligning: right puts one before the content, left one after it, and centre
    // one on each side, which share the free width equally.
    if (alignment & (Qt::AlignHCenter | Qt::AlignRight))
        layout->addStretch();
    if (item.icon) {
        layout->addSpacing(qRound(ScreenAdapt::w(10)));
        layout->addWidget(new ImageView(*item.icon, ScreenAdapt::w(24), ScreenAdapt::w(24)));
        layout->addSpacing(qRound(ScreenAdapt::w(5)));
    }
    auto* text = new PlainLabel(item.label);
    text->setTextFormat(Qt::PlainText);
    text->setFont(Styles::ts_0C1C33_17sp().font(text->font()));
    setTextColor(text, Styles::ts_0C1C33_17sp().color);
    // Presses on the text go through to the row, which handles them for its whole area.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(text);
    if (alignment & (Qt::AlignHCenter | Qt::AlignLeft))
        layout->addStretch();
}

void SheetRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = m_radii.path(rect());
    painter.fillPath(outline, m_pressed ? QColor(0xFFEDEEF1) : Styles::c_FFFFFF());
    if (m_line) {
        // Without antialiasing the thin divider stays a sharp line instead of being blended over
        // two pixel rows.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Styles::c_E8EAEF(), 0.5));
        painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
    }
}

void SheetRowView::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    update();
}

void SheetRowView::mouseReleaseEvent(QMouseEvent* event)
{
    // A tap needs both a left press on this row and a release inside it; dragging off before
    // letting go cancels it.
    const bool tapped = m_pressed && rect().contains(event->position().toPoint());
    // The state is reset and the repaint requested before the callback, which closes the sheet;
    // nothing touches the row afterwards.
    m_pressed = false;
    update();
    if (tapped && m_onTap)
        m_onTap();
}

BottomSheetView::BottomSheetView(
    QList<SheetItem> items, std::optional<Qt::Alignment> mainAxisAlignment, QWidget* parent)
    : QWidget(parent)
{
    const qreal radius = ScreenAdapt::r(6);
    const int side = qRound(ScreenAdapt::w(10)), gap = qRound(ScreenAdapt::h(10));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(side, 0, side, gap);
    column->setSpacing(0);
    const qsizetype count = items.size();
    for (qsizetype i = 0; i < count; ++i) {
        const SheetItem& item = items[i];
        CornerRadii radii;
        if (item.borderRadius) {
            radii = *item.borderRadius;
        } else if (count == 1) {
            radii = CornerRadii::all(radius);
        } else {
            // With three rows, the first is rounded at the top, the second not at all and the
            // third at the bottom, so together they read as one card.
            radii.topLeft = radii.topRight = i == 0 ? radius : 0;
            radii.bottomLeft = radii.bottomRight = i == count - 1 ? radius : 0;
        }
        // The item's own alignment wins, then the sheet's, then centred.
        const Qt::Alignment alignment = item.alignment.value_or(mainAxisAlignment.value_or(Qt::AlignHCenter));
        // Each row but the last gets a divider. The action is captured by value because the list
        // is gone once the constructor returns.
        auto* row = new SheetRowView(item, radii, i != count - 1, alignment, [onTap = item.onTap] {
            // The sheet closes first.
            Router::instance().back();
            if (onTap)
                onTap();
        });
        column->addWidget(row);
        m_rows.append(row);
    }
    column->addSpacing(gap);
    m_cancel = new SheetRowView({StrRes::byKey(QStringLiteral("cancel")), std::nullopt, {}, std::nullopt, std::nullopt},
        CornerRadii::all(radius), false, Qt::AlignHCenter, [] { Router::instance().back(); });
    column->addWidget(m_cancel);
    // Appended last, so that rows() ends with the cancel row.
    m_rows.append(m_cancel);
}

void BottomSheetView::mousePressEvent(QMouseEvent* event)
{
    // A press on a row stays with that row, whose handler leaves the event accepted, so this one
    // gets presses on the gaps and margins.
    event->accept();
    Router::instance().back();
}

} // namespace velmora_common
