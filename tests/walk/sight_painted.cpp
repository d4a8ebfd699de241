#include "sight_painted.h"

#include "components/common/elided_label.h"
#include "contrast_check.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QGraphicsView>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace painted {

namespace {

// A pixel further than this from the ground in a channel is ink.
constexpr int kInk = 10;
// A run taller than this (at scale 1) is a ground of its own or a picture, not a line of text.
constexpr int kTallestRun = 40;
// Nested grounds looked into: a page, a card on it, a chip on the card.
constexpr int kDeepest = 3;
// A run that stands out less than this from its ground is shading: a round's outline, a shadow.
constexpr double kShading = 1.2;

bool differs(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) > kInk || std::abs(qGreen(a) - qGreen(b)) > kInk
        || std::abs(qBlue(a) - qBlue(b)) > kInk;
}

// The pixels of one region of the picture, in `area`'s own coordinates.
struct Region {
    QRect area;
    std::vector<uint8_t> in;
    bool has(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < area.width() && y < area.height() && in[size_t(y) * area.width() + x];
    }
};

struct Component {
    QRect box; // in the region's coordinates
    std::vector<int> pixels;
};

QRgb pixelAt(const QImage& picture, const QRect& area, int index)
{
    return picture.pixel(area.left() + index % area.width(), area.top() + index / area.width()) | 0xFF000000;
}

QRgb mostFrequent(const QImage& picture, const QRect& area, const std::vector<int>& pixels, int* count)
{
    QHash<QRgb, int> counts;
    for (int index : pixels)
        ++counts[pixelAt(picture, area, index)];
    QRgb most = 0;
    *count = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > *count) {
            *count = it.value();
            most = it.key();
        }
    return most;
}

// The 8-connected components of `ink` (a pixel a byte) in an area `width` wide.
std::vector<Component> components(std::vector<uint8_t>& ink, int width)
{
    std::vector<Component> found;
    std::vector<int> stack;
    for (int start = 0; start < int(ink.size()); ++start) {
        if (!ink[size_t(start)])
            continue;
        Component component;
        ink[size_t(start)] = 0;
        stack.push_back(start);
        int left = start % width, right = left, top = start / width, bottom = top;
        while (!stack.empty()) {
            const int index = stack.back();
            stack.pop_back();
            component.pixels.push_back(index);
            const int x = index % width;
            const int y = index / width;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    const int next = ny * width + nx;
                    if (nx >= 0 && nx < width && ny >= 0 && next < int(ink.size()) && ink[size_t(next)]) {
                        ink[size_t(next)] = 0;
                        stack.push_back(next);
                    }
                }
        }
        component.box = QRect(QPoint(left, top), QPoint(right, bottom));
        found.push_back(std::move(component));
    }
    return found;
}

// Glyphs on one line and near each other, joined into runs.
QList<QRect> joined(QList<QRect> glyphs)
{
    for (bool merged = true; merged;) {
        merged = false;
        for (qsizetype i = 0; i < glyphs.size() && !merged; ++i)
            for (qsizetype j = i + 1; j < glyphs.size(); ++j) {
                const QRect& a = glyphs[i];
                const QRect& b = glyphs[j];
                const int low = std::min(a.height(), b.height());
                const int overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
                const int gap = std::max(a.left(), b.left()) - std::min(a.right(), b.right()) - 1;
                if (overlap * 2 >= low && gap <= std::max(3, low * 2 / 3)) {
                    glyphs[i] = a | b;
                    glyphs.removeAt(j);
                    merged = true;
                    break;
                }
            }
    }
    return glyphs;
}

// `lines` (pieces of one-pixel lines) without those on the sides of `frame`, the box of all such
// pieces, when it is round an area larger than a run: a dashed frame's dashes are no ink.
QList<QRect> withoutFrame(const QList<QRect>& lines, const QRect& frame, int tallest)
{
    if (std::min(frame.width(), frame.height()) <= tallest)
        return lines;
    constexpr int kOnSide = 3;
    QList<QRect> inside;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(inside), [&](const QRect& line) {
        return line.top() - frame.top() > kOnSide && frame.bottom() - line.bottom() > kOnSide
            && line.left() - frame.left() > kOnSide && frame.right() - line.right() > kOnSide;
    });
    return inside;
}

// Adds the glyphs of `region` (on its most frequent colour) to `glyphs`, in picture coordinates;
// a tall component with a flat ground of its own is looked into, its edge left out (a rounded
// frame's smoothing is not ink).
void glyphsIn(const QImage& picture, const Region& region, int depth, int tallest, QList<QRect>& glyphs)
{
    const int width = region.area.width();
    std::vector<int> all;
    for (int i = 0; i < int(region.in.size()); ++i)
        if (region.in[size_t(i)])
            all.push_back(i);
    if (all.empty())
        return;
    int groundCount = 0;
    const QRgb ground = mostFrequent(picture, region.area, all, &groundCount);
    std::vector<uint8_t> ink(region.in.size(), 0);
    for (int index : all) {
        const int x = index % width;
        const int y = index / width;
        // Inside a nested ground only: its edge is smoothed into the ground around it.
        const bool inner = depth == 0
            || (region.has(x - 1, y) && region.has(x + 1, y) && region.has(x, y - 1) && region.has(x, y + 1));
        ink[size_t(index)] = inner && differs(pixelAt(picture, region.area, index), ground);
    }
    QList<QRect> found;
    QList<QRect> lines; // pieces of a one-pixel line: a dashed frame's, or a thin glyph's
    QRect frame; // all such pieces, those at the edge too
    for (Component& component : components(ink, width)) {
        const QRect box = component.box.translated(region.area.topLeft());
        const int count = int(component.pixels.size());
        int flat = 0;
        mostFrequent(picture, region.area, component.pixels, &flat);
        const QRect own = component.box;
        // What reaches the edge of the widget's part is drawn under it (a parent's bar, a shadow).
        const bool edge = depth == 0
            && (own.left() == 0 || own.top() == 0 || own.right() == width - 1
                || own.bottom() == region.area.height() - 1);
        // A ground of its own (a card, a bubble, a chip, a tab's round): mostly of one colour,
        // filled, and larger than a glyph's stroke.
        const bool flatEnough = flat * 2 >= count;
        const bool ground = flatEnough
            && (edge
                || (count * 5 >= box.width() * box.height() * 3
                    && std::min(box.width(), box.height()) >= tallest * 3 / 10));
        if (!ground || depth + 1 >= kDeepest) {
            // A band far longer than thick is a rule, a frame's side or a shadow; taller than a
            // run, a picture (no flat ground to read a text on) or a ground too deep.
            const int thick = std::min(box.width(), box.height());
            const bool band = std::max(box.width(), box.height()) > 8 * thick;
            const bool line = count <= 2 * std::max(box.width(), box.height());
            if (line)
                frame |= box;
            if (!edge && !band && box.height() <= tallest && count >= 2)
                (line ? lines : found).append(box);
            continue;
        }
        Region inner{box, std::vector<uint8_t>(size_t(box.width()) * box.height(), 0)};
        for (int index : component.pixels) {
            const int x = index % width - component.box.left();
            const int y = index / width - component.box.top();
            inner.in[size_t(y) * box.width() + x] = 1;
        }
        glyphsIn(picture, inner, depth + 1, tallest, glyphs);
    }
    glyphs.append(found);
    glyphs.append(withoutFrame(lines, frame, tallest));
}

// What `widget` paints that the text measure does not read: a picture (an icon, an image, an
// avatar, a map: measured whole on the ground around it, its inside the picture's own design) or
// anything (its own texts and icons).
enum class Paints { Nothing, Picture, Anything };

} // namespace

bool isPicture(const QWidget* widget)
{
    static const QRegularExpression picture(QStringLiteral("Image|Avatar|Map"));
    return QString::fromLatin1(widget->metaObject()->className()).contains(picture);
}

namespace {

Paints paintsOwn(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->pixmap().isNull() ? Paints::Nothing : Paints::Picture;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return !button->icon().isNull() && button->text().trimmed().isEmpty() ? Paints::Picture : Paints::Nothing;
    if (qobject_cast<const ElidedLabel*>(widget) || qobject_cast<const QLineEdit*>(widget)
        || qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget))
        return Paints::Nothing;
    // The rows of a list view, the labels of a chart.
    const QWidget* parent = widget->parentWidget();
    if (const auto* view = qobject_cast<const QAbstractItemView*>(parent); view && view->viewport() == widget)
        return Paints::Anything;
    if (const auto* view = qobject_cast<const QGraphicsView*>(parent); view && view->viewport() == widget)
        return Paints::Anything;
    // The client's own widgets that hold no other (Qt's containers paint no text of their own, and
    // what a container paints around its children is its ground, frame and shadow).
    const bool leaf = std::none_of(widget->children().begin(), widget->children().end(), [](const QObject* child) {
        const auto* shown = qobject_cast<const QWidget*>(child);
        return shown && shown->isVisible() && !shown->isWindow();
    });
    const QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!leaf || name.startsWith(u'Q'))
        return Paints::Nothing;
    return isPicture(widget) ? Paints::Picture : Paints::Anything;
}

// What covers part of `widget` in `window`: its children, and what lies above its branch.
QList<QRect> coverOf(const QWidget* widget, QWidget& window)
{
    QList<QRect> holes;
    for (const QObject* object : widget->children())
        if (const auto* child = qobject_cast<const QWidget*>(object); child && child->isVisible() && !child->isWindow())
            holes.append(contrast::sightOf(child, window));
    const QWidget* branch = widget;
    for (const QWidget* up = widget->parentWidget(); up && branch != &window; branch = up, up = up->parentWidget()) {
        const QObjectList& children = up->children();
        for (qsizetype i = children.indexOf(const_cast<QWidget*>(branch)) + 1; i < children.size(); ++i)
            if (const auto* over = qobject_cast<const QWidget*>(children[i]);
                over && over->isVisible() && !over->isWindow())
                holes.append(contrast::sightOf(over, window));
    }
    return holes;
}

QString named(const QWidget* widget)
{
    return QString::fromLatin1(widget->metaObject()->className())
        + (widget->objectName().isEmpty() ? QString() : u' ' + widget->objectName());
}

QRect scaled(const QRect& rect, qreal scale)
{
    return {QPoint(qRound(rect.x() * scale), qRound(rect.y() * scale)), rect.size() * scale};
}

} // namespace

QList<QRect> inkRuns(const QImage& picture, const QRect& area, const QList<QRect>& holes)
{
    const QRect inside = area & picture.rect();
    if (inside.isEmpty())
        return {};
    Region region{inside, std::vector<uint8_t>(size_t(inside.width()) * inside.height(), 1)};
    for (const QRect& hole : holes) {
        const QRect cut = (hole & inside).translated(-inside.topLeft());
        for (int y = cut.top(); y <= cut.bottom(); ++y)
            std::fill_n(region.in.begin() + qsizetype(y) * inside.width() + cut.left(), cut.width(), 0);
    }
    QList<QRect> glyphs;
    glyphsIn(picture, region, 0, qRound(kTallestRun * picture.devicePixelRatio()), glyphs);
    QList<QRect> runs;
    for (const QRect& run : joined(glyphs))
        if (run.height() >= 4 && run.width() >= 3)
            runs.append(run);
    return runs;
}

QStringList unreadableRuns(QWidget& window, QWidget* root, const QImage& picture)
{
    const qreal scale = picture.devicePixelRatio();
    QStringList faults;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (const QWidget* widget : widgets) {
        const Paints paints = paintsOwn(widget);
        if (!widget->isVisible() || !widget->isEnabled() || paints == Paints::Nothing
            || contrast::fadedOut(widget, window))
            continue;
        const QRect sight = contrast::sightOf(widget, window);
        if (sight.isEmpty())
            continue;
        if (paints == Paints::Picture) {
            // Its most outstanding pixel on the ground around it.
            const contrast::Measure found
                = contrast::measure(picture, scaled(sight, scale).adjusted(-2, -2, 2, 2) & picture.rect());
            const double least = contrast::leastUnder(contrast::Rule::Walk, found, 3);
            if (found.ratio > 1.05 && found.ratio + 1e-6 < least)
                faults << QStringLiteral("painted icon (%1) %2:1 < %3:1, %4 on %5")
                              .arg(named(widget))
                              .arg(found.ratio, 0, 'f', 2)
                              .arg(least)
                              .arg(found.text.name(), found.ground.name());
            continue;
        }
        QList<QRect> holes;
        for (const QRect& hole : coverOf(widget, window))
            holes.append(scaled(hole, scale));
        double worst = 0;
        QString fault;
        for (const QRect& run : inkRuns(picture, scaled(sight, scale), holes)) {
            const contrast::Measure found
                = contrast::measure(picture, run.adjusted(-2, -2, 2, 2) & scaled(sight, scale));
            // A run twice as wide as high is a text (large from 18 px of ink up); else an icon.
            const bool words = run.width() >= 2 * run.height();
            const double least = contrast::leastUnder(
                contrast::Rule::Walk, found, contrast::leastRatio(run.height() / scale >= 18 ? 24 : 12, false, words));
            if (found.ratio < kShading || found.ratio + 1e-6 >= least
                || (!fault.isEmpty() && least - found.ratio <= worst))
                continue;
            worst = least - found.ratio;
            fault = QStringLiteral("painted %1 (%2) %3:1 < %4:1, %5 on %6")
                        .arg(words ? QStringLiteral("text") : QStringLiteral("icon"), named(widget))
                        .arg(found.ratio, 0, 'f', 2)
                        .arg(least)
                        .arg(found.text.name(), found.ground.name());
        }
        if (!fault.isEmpty())
            faults << fault;
    }
    return faults;
}

} // namespace painted
