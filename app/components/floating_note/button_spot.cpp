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
#include <limits>
#include <optional>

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
// pressed or typed into, and pictures.
bool isText(const QWidget* widget)
{
    if (qobject_cast<const QScrollBar*>(widget))
        for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
            if (qobject_cast<const QAbstractScrollArea*>(up))
                return isText(up);
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->pixmap().isNull();
    return qobject_cast<const ElidedLabel*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget);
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

namespace {

// The spots of the square's column, nearest to `preferred` first, with what each covers.
class Column {
public:
    Column(QWidget* page, QPoint preferred, int side, int top, int bottom)
        : m_x(preferred.x())
        , m_preferredY(preferred.y())
        , m_side(side)
        , m_area(QRect(m_x, top, side, bottom - top).adjusted(-kMargin, -kMargin, kMargin, kMargin))
        , m_drawn(page, m_area & page->rect())
    {
        collect(page, QPoint(0, 0), page->rect(), m_area, m_found, &m_targets);
        // The column's spots by their distance from the preferred one, the one above first.
        const int lowest = bottom - side;
        m_spots.append(preferred.y());
        for (int distance = kStep; preferred.y() - distance >= top || preferred.y() + distance <= lowest;
             distance += kStep)
            for (const int y : {preferred.y() - distance, preferred.y() + distance})
                if (y >= top && y <= lowest)
                    m_spots.append(y);
    }

    // The nearest clear spot, else the nearest over texts only.
    std::optional<QPoint> best() const
    {
        const auto spot = clear();
        return spot ? spot : overTextsOnly();
    }
    QPoint leastCovered() const
    {
        return QPoint(m_x, *std::min_element(m_spots.begin(), m_spots.end(), [&](int a, int b) {
            return covered(a, 0) < covered(b, 0);
        }));
    }

private:
    std::optional<QPoint> clear() const
    {
        for (const int reach : {kReach, std::numeric_limits<int>::max()})
            for (const int margin : {kMargin, 0})
                for (const int y : m_spots)
                    if (std::abs(y - m_preferredY) <= reach && covered(y, margin) == 0)
                        return QPoint(m_x, y);
        return std::nullopt;
    }
    // Over texts only (a text view down the whole column), the nearest such spot.
    std::optional<QPoint> overTextsOnly() const
    {
        for (const int y : m_spots)
            if (coveredArea(m_targets, QRect(m_x, y, m_side, m_side)) == 0)
                return QPoint(m_x, y);
        return std::nullopt;
    }
    qint64 covered(int y, int margin) const
    {
        const QRect square = QRect(m_x, y, m_side, m_side).adjusted(-margin, -margin, margin, margin);
        return coveredArea(m_found, square) + m_drawn.pixelsIn(square);
    }

    int m_x;
    int m_preferredY;
    int m_side;
    QRect m_area;
    // What is drawn there, whatever widget draws it (an icon or emoji painted by its own view).
    DrawnDetail m_drawn;
    QList<QRect> m_found;
    QList<QRect> m_targets;
    QList<int> m_spots;
};

} // namespace

bool coversNothing(QWidget* page, QPoint at, int side)
{
    const QRect square(at, QSize(side, side));
    QList<QRect> found;
    collect(page, QPoint(0, 0), page->rect(), square, found);
    return coveredArea(found, square) == 0 && DrawnDetail(page, square & page->rect()).pixelsIn(square) == 0;
}

QPoint clearSpot(QWidget* page, QPoint preferred, int side, int top, int bottom)
{
    if (bottom - side < top)
        return preferred;
    const Column own(page, preferred, side, top, bottom);
    // Over texts rather than in another column: it does not leave for a far spot that covers
    // less text but a button.
    if (const auto spot = own.best())
        return *spot;
    // Every spot of its column covers a control (a scroll bar down the column): the columns to
    // its left, one square further each time.
    for (int x = preferred.x() - side - 2 * kMargin; x >= 0; x -= side + 2 * kMargin) {
        const Column left(page, QPoint(x, preferred.y()), side, top, bottom);
        if (const auto spot = left.best())
            return *spot;
    }
    return own.leastCovered();
}

} // namespace floating_note
