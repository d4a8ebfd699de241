#include "components/floating_note/button_spot.h"

#include "components/common/elided_label.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <algorithm>
#include <cstdlib>

namespace floating_note {
namespace {

constexpr int kStep = 2;
// Room kept around the square, so that it does not touch a text either.
constexpr int kMargin = 4;
// How far the square goes at first; only a page with no clear spot that near sends it further.
constexpr int kReach = 100;

QRect alignedRect(const QWidget* widget, Qt::Alignment alignment, QSize size, QRect within)
{
    return QStyle::alignedRect(widget->layoutDirection(), alignment, size.boundedTo(within.size()), within);
}

QRect labelInk(const QLabel* label)
{
    const QRect contents = label->contentsRect();
    if (!label->pixmap().isNull())
        return alignedRect(label, label->alignment(), label->pixmap().deviceIndependentSize().toSize(), contents);
    if (label->text().isEmpty())
        return {};
    if (label->textFormat() == Qt::RichText)
        return contents;
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    return label->fontMetrics().boundingRect(contents, flags, label->text()) & contents;
}

bool hasShownChild(const QWidget* widget)
{
    for (QObject* child : widget->children())
        if (auto* shown = qobject_cast<QWidget*>(child); shown && !shown->isHidden() && !shown->isWindow())
            return true;
    return false;
}

// What of `widget` is a control or a text, in its own coordinates; empty when nothing is.
QRect ink(const QWidget* widget)
{
    if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget)
        || qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
        || qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget))
        return widget->rect();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return labelInk(label);
    if (const auto* line = qobject_cast<const ElidedLabel*>(widget)) {
        const QString shown = line->shownText();
        if (shown.isEmpty())
            return {};
        const QSize size(line->fontMetrics().horizontalAdvance(shown), line->fontMetrics().height());
        return alignedRect(line, line->alignment(), size, line->rect());
    }
    if (widget->testAttribute(Qt::WA_SetCursor) && widget->cursor().shape() == Qt::PointingHandCursor
        && !hasShownChild(widget))
        return widget->rect();
    return {};
}

// Texts to read (labels, elided lines, text views with their scroll bars), as against what is
// pressed or typed into.
bool isText(const QWidget* widget)
{
    if (qobject_cast<const QScrollBar*>(widget))
        for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
            if (qobject_cast<const QAbstractScrollArea*>(up))
                return isText(up);
    return qobject_cast<const QLabel*>(widget) || qobject_cast<const ElidedLabel*>(widget)
        || qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

// `clip` and `origin` are in `page`'s coordinates: what `parent`'s ancestors let show, and where
// `parent` lies. `targets`, when given, also gets what is pressed or typed into.
void collect(
    const QWidget* parent, QPoint origin, QRect clip, QRect area, QList<QRect>& found, QList<QRect>* targets = nullptr)
{
    for (QObject* object : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || widget->isHidden() || widget->isWindow())
            continue;
        const QRect geometry = widget->geometry().translated(origin);
        const QRect shown = geometry & clip;
        if (!shown.intersects(area))
            continue;
        if (const QRect own = ink(widget).translated(geometry.topLeft()) & shown; own.intersects(area)) {
            found.append(own);
            if (targets && !isText(widget))
                targets->append(own);
        }
        collect(widget, geometry.topLeft(), shown, area, found, targets);
    }
}

qint64 coveredArea(const QList<QRect>& found, QRect square)
{
    qint64 covered = 0;
    for (const QRect& rect : found) {
        const QRect overlap = rect & square;
        covered += qint64(overlap.width()) * overlap.height();
    }
    return covered;
}

// How much a pixel must differ from its left or upper neighbour (in any channel) to be drawn
// detail: glyphs, icons, emoji and control edges are; a card's edge on the page's ground is not.
constexpr int kDetailStep = 48;

bool differs(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) > kDetailStep || std::abs(qGreen(a) - qGreen(b)) > kDetailStep
        || std::abs(qBlue(a) - qBlue(b)) > kDetailStep;
}

} // namespace

DrawnDetail::DrawnDetail(QWidget* page, QRect area)
    : m_area(area)
    , m_sums((area.width() + 1) * (area.height() + 1), 0)
{
    if (area.isEmpty())
        return;
    // Drawn as on screen: the window's ground where the page paints nothing.
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(page->window()->palette().color(QPalette::Window));
    page->render(&image, QPoint(), QRegion(area), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    const int width = area.width();
    for (int y = 0; y < area.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const auto* above = y > 0 ? reinterpret_cast<const QRgb*>(image.constScanLine(y - 1)) : nullptr;
        for (int x = 0; x < width; ++x) {
            const bool detail = (x > 0 && differs(line[x], line[x - 1])) || (above && differs(line[x], above[x]));
            m_sums[(y + 1) * (width + 1) + x + 1] = int(detail) + m_sums[y * (width + 1) + x + 1]
                + m_sums[(y + 1) * (width + 1) + x] - m_sums[y * (width + 1) + x];
        }
    }
}

int DrawnDetail::pixelsIn(QRect rect) const
{
    const QRect inside = rect.translated(-m_area.topLeft()) & QRect(QPoint(0, 0), m_area.size());
    if (inside.isEmpty())
        return 0;
    const int stride = m_area.width() + 1;
    const auto at = [&](int x, int y) { return m_sums[y * stride + x]; };
    const int left = inside.left();
    const int top = inside.top();
    const int right = inside.right() + 1;
    const int bottom = inside.bottom() + 1;
    return at(right, bottom) - at(left, bottom) - at(right, top) + at(left, top);
}

QList<QRect> controlsAndTexts(QWidget* page, QRect area)
{
    QList<QRect> found;
    collect(page, QPoint(0, 0), page->rect(), area, found);
    return found;
}

QPoint clearSpot(QWidget* page, QPoint preferred, int side, int top, int bottom)
{
    const int x = preferred.x();
    const int lowest = bottom - side;
    if (lowest < top)
        return preferred;
    const QRect column = QRect(x, top, side, bottom - top).adjusted(-kMargin, -kMargin, kMargin, kMargin);
    QList<QRect> found;
    QList<QRect> targets;
    collect(page, QPoint(0, 0), page->rect(), column, found, &targets);
    // What is drawn there, whatever widget draws it (an icon or emoji painted by its own view).
    const DrawnDetail drawn(page, column & page->rect());
    const auto covered = [&](int y, int margin) {
        const QRect square = QRect(x, y, side, side).adjusted(-margin, -margin, margin, margin);
        return coveredArea(found, square) + drawn.pixelsIn(square);
    };
    // The column's spots by their distance from the preferred one, the one above first.
    QList<int> spots{preferred.y()};
    for (int distance = kStep; preferred.y() - distance >= top || preferred.y() + distance <= lowest; distance += kStep)
        for (const int y : {preferred.y() - distance, preferred.y() + distance})
            if (y >= top && y <= lowest)
                spots.append(y);
    for (const int reach : {kReach, bottom})
        for (const int margin : {kMargin, 0})
            for (const int y : spots)
                if (std::abs(y - preferred.y()) <= reach && covered(y, margin) == 0)
                    return QPoint(x, y);
    // Over texts only (a text view down the whole column), the nearest such spot: it does not
    // leave for a far one that covers less text but a button.
    for (const int y : spots)
        if (coveredArea(targets, QRect(x, y, side, side)) == 0)
            return QPoint(x, y);
    const auto least
        = std::min_element(spots.begin(), spots.end(), [&](int a, int b) { return covered(a, 0) < covered(b, 0); });
    return QPoint(x, *least);
}

} // namespace floating_note
