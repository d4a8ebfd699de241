// Checks that every text is readable on what is drawn behind it: each gallery scene (the gallery's
// routes, the client's routes with the demo's arguments and the dialog scenes) in the light and
// the dark theme; each shown text's colour is measured against the pixels behind it
// (--check-contrast).
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace contrast {

// The contrast ratio of two colours (1 to 21), from their relative luminances.
double ratio(const QColor& a, const QColor& b);

// The text in `box` of `picture`: the ground is the most frequent colour of the box's edge (a
// short bold text can cover more of its box than its ground does), the text's colour the pixel
// that stands out most from it.
struct Measure {
    QColor text;
    QColor ground;
    double ratio = 1;
};
Measure measure(const QImage& picture, const QRect& box);

// The least ratio a text in the theme's text colour needs: 3 for large text (24 px, or 19 px
// bold) and for a glyph that stands for an icon ("»", "×", "?"), else 4.5.
double leastRatio(int pixelSize, bool bold, bool words);
// The least ratio of a text in a colour of its own (the design's accent, greys and badges, which
// sit between 2.8:1 and 4.5:1 on their grounds on every page): below it the text is lost on its
// ground (a colour meant for the other theme's ground). The walk allows it only to the design's
// named colours (isDesignColour).
inline constexpr double kOwnColourRatio = 1.5;
// Whether `colour` is the theme's text colour (as the application palette gives it), and whether
// a ground is a page's (near white or near black, unsaturated) rather than a button's or a
// badge's (whose text takes a colour of the design's).
bool isThemeText(const QColor& colour);
bool isNeutral(const QColor& colour);
// Whether `text`, measured on `ground`, is one of the design's named colours for a light ground
// (the light theme's secondary and note greys, hint, link and alert colours, the accent, the alert
// red, the IM's blue and grey; a hint's translucent black laid on `ground`), give or take 6 in a
// channel.
bool isDesignColour(const QColor& text, const QColor& ground);

// How strict a check is. The gallery's: a text in a colour of its own need only stand out from its
// ground. The walk's: on a dark page ground every text needs what the theme's text does, on a
// light one too unless it is in one of the design's named colours, and on a coloured ground (a
// button, a badge) 3:1.
enum class Rule { Gallery, Walk };

// The least ratio, under `rule`, of what `found` measured, that would need `least` in the theme's
// text colour (leastRatio).
double leastUnder(Rule rule, const Measure& found, double least);

// Where `widget` can show in `window`: its rectangle clipped by every widget around it.
QRect sightOf(const QWidget* widget, QWidget& window);
// Whether `widget` is mostly faded out by an opacity effect on it or around it (the video
// player's controls fade away while a video plays): not what a user reads.
bool fadedOut(const QWidget* widget, const QWidget& window);

// The unreadable texts in sight under `root` (each named, with its colours and ratio), measured on
// `picture`, a grab of `window`. Text runs drawn on a ground of their own inside a text view
// (inline code) are measured apart.
QStringList unreadableTexts(QWidget& window, QWidget* root, const QImage& picture, Rule rule);

} // namespace contrast

struct Shard;

// Every scene (or only the route or dialog scene `only`) in both themes (or the dark one alone) at
// 1200 x 800, each once it is at rest (settled.h), those of `shard` only; prints each unreadable
// text and the closing count; returns the number of failed checks.
int checkContrastScenes(QWidget& window, const QString& only, bool darkOnly, const Shard& shard);
