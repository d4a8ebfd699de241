/*
 * Computes a dialog's rectangle inside its window from the sizes its content states. Fill takes
 * the whole window, Bottom spans its width at the lower edge, and Centre fits the content within a
 * margin.
 */
#include "framework/dialog_geometry.h"

#include <QStyle>
#include <algorithm>

namespace dialog_geometry {

namespace {

int statedHeight(const ContentSize& content, int width, int windowHeight)
{
    // A fixed height wins over a ratio, and either one skips the content's minimum and maximum.
    if (content.height)
        return *content.height;
    if (content.heightRatio)
        return int(windowHeight * *content.heightRatio);
    const int natural = content.heightForWidth ? content.heightForWidth(width) : content.hint.height();
    // The maximum is applied last, so it wins if the two conflict.
    return std::min(std::max(natural, content.minimum.height()), content.maximum.height());
}

int statedWidth(const ContentSize& content)
{
    if (content.width)
        return *content.width;
    return std::min(std::max(content.hint.width(), content.minimum.width()), content.maximum.width());
}

} // namespace

QRect place(const ContentSize& content, const QRect& window, Placement placement, double sheetMaxHeightRatio)
{
    switch (placement) {
    case Placement::Fill:
        return window;
    case Placement::Bottom: {
        // The share of the window, but never less than the content's minimum while the window has room.
        const int share = content.heightRatio ? window.height() : int(window.height() * sheetMaxHeightRatio);
        // With a window 800 high, a ratio of 0.5 and a minimum of 500, the share is 400 and the
        // cap becomes 500.
        const int cap = std::max(share, std::min(content.minimum.height(), window.height()));
        const int height = std::clamp(statedHeight(content, window.width(), window.height()), 0, cap);
        return QStyle::alignedRect(
            Qt::LeftToRight, Qt::AlignBottom | Qt::AlignHCenter, QSize(window.width(), height), window);
    }
    case Placement::Centre:
        break;
    }
    // kWindowMargin is the total for both sides. A window smaller than it gives 0 rather than a
    // negative upper bound, which std::clamp does not allow.
    const QSize cap = (window.size() - QSize(kWindowMargin, kWindowMargin)).expandedTo(QSize(0, 0));
    const int width = std::clamp(statedWidth(content), 0, cap.width());
    // Uses the width after clamping, since wrapped content grows taller when narrowed.
    const int height = std::clamp(statedHeight(content, width, window.height()), 0, cap.height());
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(width, height), window);
}

} // namespace dialog_geometry
