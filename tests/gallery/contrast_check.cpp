#include "contrast_check.h"

#include "client_routes.h"
#include "common/theme/dark_theme_provider.h"
#include "common/theme/theme_data.h"
#include "components/common/elided_label.h"
#include "demo_client.h"
#include "dialog_check.h"
#include "dialog_scenes.h"
#include "framework/modal_layer.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "gallery_scenes.h"
#include "res/styles.h"
#include "router/app_pages.h"
#include "settled.h"
#include "shard.h"

#include "../support/wait_limits.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace contrast {

namespace {

constexpr QPalette::ColorRole kTextRoles[] = {QPalette::WindowText, QPalette::Text, QPalette::ButtonText};

double luminance(const QColor& colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

QRgb mostOf(const QHash<QRgb, int>& counts)
{
    QRgb most = 0;
    int count = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > count) {
            count = it.value();
            most = it.key();
        }
    return most;
}

bool near(const QColor& a, const QColor& b, int by)
{
    return std::abs(a.red() - b.red()) <= by && std::abs(a.green() - b.green()) <= by
        && std::abs(a.blue() - b.blue()) <= by;
}

// A pixel further than this from a ground in a channel is not of it.
constexpr int kOffGround = 10;

bool touchesEverySide(const QImage& picture, const QRect& box, QRgb colour)
{
    const auto has = [&](QPoint from, QPoint step, int length) {
        for (int i = 0; i < length; ++i, from += step)
            if ((picture.pixel(from) | 0xFF000000) == colour)
                return true;
        return false;
    };
    return has(box.topLeft(), {1, 0}, box.width()) && has(box.bottomLeft(), {1, 0}, box.width())
        && has(box.topLeft(), {0, 1}, box.height()) && has(box.topRight(), {0, 1}, box.height());
}

// The pixels of `box` (a byte each, row by row) reached from its edge without crossing `ground`:
// what lies outside a round ground.
std::vector<uint8_t> outsideOf(const QImage& picture, const QRect& box, QRgb ground)
{
    const int width = box.width();
    std::vector<uint8_t> outside(size_t(width) * box.height(), 0);
    const auto off = [&](int x, int y) {
        return !near(
            QColor::fromRgb(picture.pixel(box.left() + x, box.top() + y)), QColor::fromRgb(ground), kOffGround);
    };
    std::vector<QPoint> stack;
    for (int x = 0; x < width; ++x)
        stack.insert(stack.end(), {QPoint(x, 0), QPoint(x, box.height() - 1)});
    for (int y = 0; y < box.height(); ++y)
        stack.insert(stack.end(), {QPoint(0, y), QPoint(width - 1, y)});
    while (!stack.empty()) {
        const QPoint at = stack.back();
        stack.pop_back();
        if (at.x() < 0 || at.y() < 0 || at.x() >= width || at.y() >= box.height())
            continue;
        uint8_t& seen = outside[size_t(at.y()) * width + at.x()];
        if (seen || !off(at.x(), at.y()))
            continue;
        seen = 1;
        stack.insert(stack.end(), {at + QPoint(1, 0), at - QPoint(1, 0), at + QPoint(0, 1), at - QPoint(0, 1)});
    }
    return outside;
}

// The light theme's named colours, in either theme (a hint's translucent black laid on `ground`).
std::vector<QColor> namedColours(const QColor& ground)
{
    const auto over = [&](const QColor& colour) {
        const float a = colour.alphaF();
        return QColor::fromRgbF(colour.redF() * a + ground.redF() * (1 - a),
            colour.greenF() * a + ground.greenF() * (1 - a), colour.blueF() * a + ground.blueF() * (1 - a));
    };
    const ThemeData light = ThemeData::light();
    return {kAccentColor, kAlertColor, velmora_common::Styles::c_0089FF(), velmora_common::Styles::c_8E9AB0(),
        over(light.secondaryTextColor), over(light.noteTextColor), over(light.hintColor), over(light.linkColor),
        over(light.alertTextColor)};
}

// A glyph whose core colour holds fewer than this part of its ink is thin: anti-aliasing blends
// all of it toward the ground.
constexpr int kThinCore = 5;
// A named colour less saturated than this is a grey.
constexpr double kGrey = 0.15;
// How far toward the ground the core of a thin glyph may be blended and still be of its colour.
constexpr double kLeastCover = 0.25;

// The named colour a thin glyph is drawn in, when its core `core` on `ground` is a blend of one
// of a hue (a grey near a blend of another grey is a grey of its own); `counts` are the pixels of
// the glyphs and their ground.
std::optional<QColor> blendedFrom(const QColor& core, const QColor& ground, const QHash<QRgb, int>& counts)
{
    int ink = 0;
    int inCore = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const QColor colour = QColor::fromRgb(it.key());
        ink += near(colour, ground, kOffGround) ? 0 : it.value();
        inCore += near(colour, core, 6) ? it.value() : 0;
    }
    if (ink == 0 || inCore * kThinCore >= ink)
        return std::nullopt;
    const std::vector<QColor> drawn = namedColours(ground);
    std::optional<QColor> best;
    int closest = 7;
    for (const QColor& colour : drawn) {
        // A grey blends into other greys: a lighter grey is a grey of its own.
        if (colour.hsvSaturationF() < kGrey)
            continue;
        const double dr = colour.red() - ground.red();
        const double dg = colour.green() - ground.green();
        const double db = colour.blue() - ground.blue();
        const double length = dr * dr + dg * dg + db * db;
        if (length == 0)
            continue;
        const double cover = ((core.red() - ground.red()) * dr + (core.green() - ground.green()) * dg
                                 + (core.blue() - ground.blue()) * db)
            / length;
        if (cover < kLeastCover || cover > 1)
            continue;
        const int off = std::max({std::abs(qRound(ground.red() + cover * dr) - core.red()),
            std::abs(qRound(ground.green() + cover * dg) - core.green()),
            std::abs(qRound(ground.blue() + cover * db) - core.blue())});
        if (off < closest) {
            closest = off;
            best = colour;
        }
    }
    return best;
}

} // namespace

double ratio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Measure measure(const QImage& picture, const QRect& box)
{
    const QRect inside = box & picture.rect();
    QHash<QRgb, int> edge; // the box's outermost pixels: glyphs seldom reach them
    QHash<QRgb, int> all;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = picture.pixel(x, y) | 0xFF000000;
            ++all[pixel];
            if (y == inside.top() || y == inside.bottom() || x == inside.left() || x == inside.right())
                ++edge[pixel];
        }
    Measure out;
    out.ground = QColor::fromRgb(mostOf(edge));
    // A flat round (an avatar) in a square box, of another colour than the edge's, filling most of
    // it, reaching near its four sides (its edge is smoothed) and not its corners, is the ground,
    // not the corners outside it (which are left out).
    const QRgb round = mostOf(all);
    const bool onRound = std::abs(inside.width() - inside.height()) * 5 <= std::max(inside.width(), inside.height())
        && !near(QColor::fromRgb(round), out.ground, kOffGround)
        && !near(QColor::fromRgb(picture.pixel(inside.topLeft())), QColor::fromRgb(round), kOffGround)
        && all.value(round) * 2 >= inside.width() * inside.height()
        && touchesEverySide(picture, inside.adjusted(2, 2, -2, -2), round);
    if (onRound)
        out.ground = QColor::fromRgb(round);
    const std::vector<uint8_t> outside
        = onRound ? outsideOf(picture, inside, round) : std::vector<uint8_t>(size_t(inside.width()) * inside.height());
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (!outside[size_t(y - inside.top()) * inside.width() + (x - inside.left())])
                ++counts[picture.pixel(x, y) | 0xFF000000];
    out.text = out.ground;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (const double r = ratio(QColor::fromRgb(it.key()), out.ground); r > out.ratio) {
            out.ratio = r;
            out.text = QColor::fromRgb(it.key());
        }
    // A thin glyph's anti-aliasing lightens even its core: its colour is the one it blends from.
    if (const std::optional<QColor> drawn = blendedFrom(out.text, out.ground, counts); drawn) {
        out.text = *drawn;
        out.ratio = ratio(*drawn, out.ground);
    }
    return out;
}

double leastRatio(int pixelSize, bool bold, bool words)
{
    return !words || pixelSize >= 24 || (bold && pixelSize >= 19) ? 3 : 4.5;
}

bool isNeutral(const QColor& colour)
{
    const double lightness = colour.lightnessF();
    return colour.hsvSaturationF() < 0.25 && (lightness > 0.8 || lightness < 0.3);
}

bool isThemeText(const QColor& colour)
{
    const QPalette palette = QApplication::palette();
    return std::any_of(std::begin(kTextRoles), std::end(kTextRoles),
        [&](QPalette::ColorRole role) { return ratio(palette.color(role), colour) < 1.1; });
}

bool isDesignColour(const QColor& text, const QColor& ground)
{
    // The light theme's, in either theme: only a light ground allows them, and a card that stays
    // light in the dark theme keeps the light greys (the dark theme's are meant for dark grounds).
    // A glyph's core pixels are its colour: a lighter grey is another colour, not the named one.
    const std::vector<QColor> named = namedColours(ground);
    return std::any_of(named.begin(), named.end(), [&](const QColor& colour) { return near(colour, text, 6); });
}

double leastUnder(Rule rule, const Measure& found, double least)
{
    if (rule == Rule::Walk) {
        if (!isNeutral(found.ground))
            return 3;
        return found.ground.lightnessF() < 0.5 || isThemeText(found.text) || !isDesignColour(found.text, found.ground)
            ? least
            : kOwnColourRatio;
    }
    return isThemeText(found.text) && isNeutral(found.ground) ? least : kOwnColourRatio;
}

namespace {

// The lines of `edit` wholly in sight, as one box in `edit`'s coordinates; empty when none is. A
// line partly scrolled out shows only its edge, or the blank below its glyphs (a line 150 % high).
QRect linesInSight(const QTextEdit* edit, QWidget& window)
{
    const QWidget* viewport = edit->viewport();
    const QRect sight = sightOf(viewport, window).translated(-viewport->mapTo(&window, QPoint(0, 0)));
    const QPointF scroll(edit->horizontalScrollBar()->value(), edit->verticalScrollBar()->value());
    QAbstractTextDocumentLayout* layout = edit->document()->documentLayout();
    QRect lines;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        const QPointF at = layout->blockBoundingRect(block).topLeft() - scroll;
        const QTextLayout* text = block.layout();
        for (int i = 0; i < text->lineCount(); ++i)
            if (const QRect line = text->lineAt(i).naturalTextRect().translated(at).toAlignedRect();
                sight.contains(line))
                lines |= line;
    }
    return lines.isEmpty() ? QRect() : lines.translated(viewport->geometry().topLeft());
}

// The text a widget shows (empty: none to read) and the box it is drawn in.
QString readableText(const QWidget* widget, QRect* box, QWidget& window)
{
    *box = widget->contentsRect();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (!label->pixmap().isNull() || label->movie())
            return {};
        const bool rich = label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        return rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        *box = widget->rect().adjusted(3, 3, -3, -3); // clear of a frame
        return button->text();
    }
    if (const auto* elided = qobject_cast<const ElidedLabel*>(widget)) {
        // Only where the text is drawn: the rest of a wide line is ground (and may be all that
        // shows of a row slid aside).
        const QString text = elided->shownText();
        *box = QStyle::alignedRect(widget->layoutDirection(), elided->alignment(),
            QSize(std::min(widget->width(), widget->fontMetrics().horizontalAdvance(text)), widget->height()),
            widget->rect());
        return text;
    }
    if (const auto* field = qobject_cast<const QLineEdit*>(widget))
        return field->text();
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget)) {
        *box = linesInSight(edit, window);
        return edit->toPlainText();
    }
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget)) {
        *box = edit->viewport()->geometry();
        return edit->toPlainText();
    }
    return {};
}

bool hasWords(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// Text drawn in its colour: anything but colour emoji (outside the basic plane, or with the emoji
// presentation selector), spaces and the stand-in for an object drawn in its place (a table).
bool hasGlyphs(const QString& text)
{
    if (text.contains(QChar(0xFE0F)))
        return false;
    return std::any_of(text.begin(), text.end(),
        [](QChar c) { return !c.isSurrogate() && !c.isSpace() && c != QChar::ObjectReplacementCharacter; });
}

// Whether a veil that lets the pointer through (a pulse, a fade) lies over `shown`: a later child
// of one of the widget's ancestors, stacked above the widget's branch.
bool veiled(const QWidget* widget, const QRect& shown, QWidget& window)
{
    const QWidget* branch = widget;
    for (const QWidget* up = widget->parentWidget(); up; branch = up, up = up->parentWidget()) {
        const QObjectList& children = up->children();
        for (qsizetype i = children.indexOf(const_cast<QWidget*>(branch)) + 1; i < children.size(); ++i) {
            const auto* over = qobject_cast<const QWidget*>(children[i]);
            if (over && over->isVisible() && over->testAttribute(Qt::WA_TransparentForMouseEvents)
                && QRect(over->mapTo(&window, QPoint(0, 0)), over->size()).intersects(shown))
                return true;
        }
        if (up == &window)
            break;
    }
    return false;
}

// Where `widget`'s `box` lies in sight in `window`: clipped by every widget around it; empty when
// it is out of sight, mostly faded out or another widget lies over its middle.
QRect textBoxInSight(const QWidget* widget, QRect box, QWidget& window)
{
    if (fadedOut(widget, window))
        return {};
    const QRect shown = QRect(widget->mapTo(&window, box.topLeft()), box.size()) & sightOf(widget, window);
    // A line partly scrolled out of sight is not read.
    if (shown.width() < 6 || shown.height() < std::min(box.height(), widget->fontMetrics().height()))
        return {};
    const QWidget* top = window.childAt(shown.center());
    const bool covered = top && top != widget && !widget->isAncestorOf(top) && !top->isAncestorOf(widget);
    return covered || veiled(widget, shown, window) ? QRect() : shown;
}

// The least ratio `text` drawn in `widget`'s font needs, as `found` measured it, under `rule`.
double leastFor(const QWidget* widget, const QString& text, const Measure& found, Rule rule)
{
    const QFontInfo font(widget->font());
    // A glyph that stands for an icon needs what an icon does.
    return leastUnder(rule, found, leastRatio(font.pixelSize(), font.bold(), hasWords(text)));
}

// The runs of `edit` in sight drawn on a ground of their own (inline code), each with its box in
// `window`.
QList<QPair<QString, QRect>> runsOnOwnGround(const QTextEdit* edit, QWidget& window)
{
    QList<QPair<QString, QRect>> runs;
    const QWidget* viewport = edit->viewport();
    const QRect sight = sightOf(viewport, window);
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().background().style() == Qt::NoBrush || fragment.text().trimmed().isEmpty())
                continue;
            QTextCursor cursor(edit->document());
            cursor.setPosition(fragment.position());
            const QRect first = edit->cursorRect(cursor);
            cursor.setPosition(fragment.position() + fragment.length());
            const QRect last = edit->cursorRect(cursor);
            if (first.top() != last.top()) // broken over lines: its first line's run is enough to miss
                continue;
            const QRect box(
                viewport->mapTo(&window, first.topLeft()), QSize(last.left() - first.left(), first.height()));
            if (sight.contains(box))
                runs.append({fragment.text(), box});
        }
    return runs;
}

QString fault(const QString& text, const QWidget* widget, const Measure& found, double least)
{
    return QStringLiteral("\"%1\" (%2) %3:1 < %4:1, %5 on %6")
        .arg(QString(text.left(24)).replace(u'\n', u' '), QString::fromLatin1(widget->metaObject()->className()))
        .arg(found.ratio, 0, 'f', 2)
        .arg(least)
        .arg(found.text.name(), found.ground.name());
}

} // namespace

bool fadedOut(const QWidget* widget, const QWidget& window)
{
    qreal opacity = 1;
    for (const QWidget* at = widget; at && at != &window; at = at->parentWidget())
        if (const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(at->graphicsEffect()))
            opacity *= effect->isEnabled() ? effect->opacity() : 1;
    return opacity < 0.5;
}

QRect sightOf(const QWidget* widget, QWidget& window)
{
    // A popup's parent is the control that opened it, in another window.
    if (widget == &window)
        return window.rect();
    QRect shown(widget->mapTo(&window, QPoint(0, 0)), widget->size());
    for (const QWidget* up = widget->parentWidget(); up && up != &window; up = up->parentWidget())
        shown &= QRect(up->mapTo(&window, QPoint(0, 0)), up->size());
    return shown & window.rect();
}

QStringList unreadableTexts(QWidget& window, QWidget* root, const QImage& picture, Rule rule)
{
    const qreal scale = picture.devicePixelRatio();
    const auto measured = [&](const QRect& shown) {
        return measure(
            picture, QRect(QPoint(qRound(shown.x() * scale), qRound(shown.y() * scale)), shown.size() * scale));
    };
    QStringList faults;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (!widget->isVisible() || !widget->isEnabled()) // an inactive control need not stand out
            continue;
        if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
            for (const auto& [text, box] : runsOnOwnGround(edit, window))
                // A box of one colour holds none of the run's glyphs (an object drawn in its place).
                if (const Measure found = measured(box);
                    found.ratio > 1.05 && found.ratio + 1e-6 < leastFor(widget, text, found, rule))
                    faults << fault(text, widget, found, leastFor(widget, text, found, rule));
        // The gallery's scenes do not read the one-line views yet (their findings are the walk's).
        if (rule == Rule::Gallery && qobject_cast<const ElidedLabel*>(widget))
            continue;
        QRect box;
        const QString text = readableText(widget, &box, window).trimmed();
        if (text.isEmpty())
            continue;
        const QRect shown = textBoxInSight(widget, box, window);
        if (shown.isEmpty())
            continue;
        if (!hasWords(text) && !hasGlyphs(text)) // colour emoji draw their own colours
            continue;
        const Measure found = measured(shown);
        if (const double least = leastFor(widget, text, found, rule); found.ratio + 1e-6 < least)
            faults << fault(text, widget, found, least);
    }
    return faults;
}

} // namespace contrast

namespace {

// How long a scene may take to open and come to rest, stretched on a slow machine.
constexpr std::chrono::seconds kContrastOpenLimit{20};
constexpr QSize kContrastWindow(1200, 800);

struct ContrastScene {
    QString key;
    QString route;
    RouteArguments arguments;
    const DialogScene* dialog = nullptr; // a dialog over its page: only its texts are read
};

framework::ModalLayer* openDialogLayer(QWidget& window)
{
    framework::ModalLayer* open = nullptr;
    for (auto* layer : window.findChildren<framework::ModalLayer*>(Qt::FindDirectChildrenOnly))
        if (layer->isVisible())
            open = layer;
    return open;
}

// The unreadable texts in sight: those of the open dialog when one is open, else the window's.
QStringList unreadableTexts(QWidget& window)
{
    framework::ModalLayer* layer = openDialogLayer(window);
    return contrast::unreadableTexts(
        window, layer ? layer->content() : &window, window.grab().toImage(), contrast::Rule::Gallery);
}

std::vector<ContrastScene> contrastScenes(const std::vector<DialogScene>& dialogs)
{
    std::vector<ContrastScene> scenes;
    // The sign-in and the splash pages leave the signed-in client.
    for (const RouteEntry& route : AppPages::routes())
        if (route.name != QLatin1String("/login") && route.name != QLatin1String("/spalsh")
            && route.name != QLatin1String("/ai_chat"))
            scenes.push_back({route.name, route.name, clientRouteArguments(route.name)});
    // A call leaves the main window for its own.
    for (const RouteEntry& route : galleryRoutes())
        if (route.name != QLatin1String("/gallery/blank") && route.name != QLatin1String("/gallery/call"))
            scenes.push_back({route.name, route.name, galleryRouteArguments(route.name)});
    for (const DialogScene& dialog : dialogs)
        scenes.push_back({dialog.key, dialog.route, dialog.arguments, &dialog});
    return scenes;
}

QDeadlineTimer openLimit()
{
    return QDeadlineTimer(testing_support::stretched(kContrastOpenLimit));
}

void backToMain()
{
    for (int guard = 0; guard < 20 && Router::instance().stack().size() > 1; ++guard)
        Router::instance().back();
    demo_client::waitUntilSettled(openLimit());
}

// Opens the scene and waits until it is at rest: a scene that goes on opening (a page it leaves
// for, a dialog over it, a scroll) has done so, and its lists hold what the server sent. What is
// wrong when it does not (nothing: it did).
QString openContrastScene(const ContrastScene& scene)
{
    const QDeadlineTimer deadline = openLimit();
    if (scene.dialog) {
        if (!openDialogScene(*scene.dialog, deadline))
            return QStringLiteral("did not open");
    } else {
        Router& router = Router::instance();
        const QWidget* before = router.currentPage();
        auto opened = router.toNamed(scene.route, scene.arguments);
        Q_UNUSED(opened);
        if (!demo_client::waitUntil(
                [&] { return router.currentPage() != before; }, std::chrono::milliseconds(deadline.remainingTime())))
            return QStringLiteral("did not open");
    }
    QStringList moving;
    if (!demo_client::waitUntilSettled(deadline, &moving))
        return QStringLiteral("did not come to rest: ") + moving.join(QStringLiteral(", "));
    return {};
}

} // namespace

int checkContrastScenes(QWidget& window, const QString& only, bool darkOnly, const Shard& shard)
{
    QTextStream out(stdout);
    int passed = 0;
    int failed = 0;
    DarkThemeProvider* theme = Registry::instance().find<DarkThemeProvider>();
    const std::vector<DialogScene> dialogs = dialogScenes();
    int position = 0;
    for (const bool dark : {false, true}) {
        if (darkOnly && !dark)
            continue;
        theme->switchTheme(dark);
        for (const ContrastScene& scene : contrastScenes(dialogs)) {
            if ((!only.isEmpty() && scene.key != only) || !shard.has(position++))
                continue;
            const QString at = QStringLiteral("%1 (%2)").arg(scene.key, dark ? "dark" : "light");
            backToMain();
            window.resize(kContrastWindow);
            QStringList faults;
            if (const QString unopened = openContrastScene(scene); !unopened.isEmpty())
                faults << unopened;
            else
                faults = unreadableTexts(window);
            if (faults.isEmpty()) {
                ++passed;
                out << "ok      " << at << '\n';
            } else {
                ++failed;
                out << "FAILED  " << at << ": " << faults.join(QStringLiteral("; ")) << '\n';
            }
            out.flush();
        }
    }
    backToMain();
    theme->switchTheme(false);
    out << passed << " passed, " << failed << " failed\n";
    return failed;
}
