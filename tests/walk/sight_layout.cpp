#include "sight_layout.h"

#include "components/common/elided_label.h"
#include "contrast_check.h"
#include "sight_painted.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <algorithm>
#include <optional>

namespace layout {

namespace {

constexpr QChar kEllipsis(0x2026);
// A title cut to fewer characters than this says nothing.
constexpr int kLeastTitle = 4;

// A text as drawn: its box in `window` (not clipped) and its glyphs' part of it: from 0.88 em
// above the baseline of the first line (a Chinese glyph's top) to 0.15 em below that of the last
// (a descender).
struct Text {
    const QWidget* widget;
    QString text;
    QRect box;
    QRect glyphs;
};

QString className(const QWidget* widget)
{
    return QString::fromLatin1(widget->metaObject()->className())
        + (widget->objectName().isEmpty() ? QString() : u' ' + widget->objectName());
}

QString named(const Text& text)
{
    return QStringLiteral("\"%1\" (%2)").arg(text.text.simplified().left(24), className(text.widget));
}

QSize lines(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    const QStringList all = text.split(u'\n');
    for (const QString& line : all)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return {widest, int(all.size()) * metrics.lineSpacing()};
}

std::optional<Text> textOf(const QWidget* widget, QWidget& window)
{
    QString text;
    QRect box;
    const QFontMetrics metrics = widget->fontMetrics();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (!label->pixmap().isNull() || label->movie())
            return std::nullopt;
        const bool rich = label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        text = rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
        const int inset = label->margin() + std::max(0, label->indent());
        const QRect room = label->contentsRect().adjusted(inset, inset, -inset, -inset);
        const QSize size = label->wordWrap() || rich
            ? QSize(room.width(), label->heightForWidth(label->width()) - label->height() + room.height())
            : lines(metrics, text).boundedTo(QSize(room.width(), QWIDGETSIZE_MAX));
        box = QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, room);
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget);
               button && (qobject_cast<const QPushButton*>(button) || qobject_cast<const QToolButton*>(button))) {
        text = button->text().remove(u'&');
        box = QStyle::alignedRect(
            button->layoutDirection(), Qt::AlignCenter, lines(metrics, text).boundedTo(button->size()), button->rect());
    } else if (const auto* elided = qobject_cast<const ElidedLabel*>(widget)) {
        text = elided->shownText();
        box = QStyle::alignedRect(elided->layoutDirection(), elided->alignment(),
            QSize(std::min(elided->width(), metrics.horizontalAdvance(text)), metrics.height()), elided->rect());
    }
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const QRect placed(widget->mapTo(&window, box.topLeft()), box.size());
    const int em = QFontInfo(widget->font()).pixelSize();
    const int top = std::max(0, metrics.ascent() - em * 88 / 100);
    const int bottom = std::max(0, metrics.descent() - em * 15 / 100) + metrics.lineSpacing() - metrics.height();
    return Text{widget, text, placed, placed.adjusted(0, top, 0, -bottom)};
}

// Whether any of `text` shows: its widget (or one inside it) is on top somewhere along its middle
// line. A page under a dialog or a call's page over it is out of sight; a text half under a notice
// is not.
bool showsAny(const Text& text, QWidget& window)
{
    const QRect shown = text.box & contrast::sightOf(text.widget, window);
    for (int i = 1; i <= 5 && !shown.isEmpty(); ++i) {
        const QWidget* top = window.childAt(QPoint(shown.left() + shown.width() * i / 6, shown.center().y()));
        if (top && (top == text.widget || text.widget->isAncestorOf(top) || top->isAncestorOf(text.widget)))
            return true;
    }
    return false;
}

// The texts in sight under `root`.
QList<Text> textsIn(QWidget& window, QWidget* root)
{
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    QList<Text> texts;
    for (const QWidget* widget : widgets) {
        if (!widget->isVisible() || contrast::fadedOut(widget, window))
            continue;
        if (std::optional<Text> text = textOf(widget, window); text && showsAny(*text, window))
            texts.append(*text);
    }
    return texts;
}

// Whether `at` is the viewport of a view that scrolls up and down: a row it cuts is scrolled to.
bool scrolls(const QWidget* at)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(at->parentWidget());
    return area && area->viewport() == at && area->verticalScrollBar()->maximum() > 0;
}

// "at the top" or "at the bottom" when what holds `text` cuts its glyphs there.
QString verticalCut(const Text& text, QWidget& window)
{
    const QRect& glyphs = text.glyphs;
    for (const QWidget* at = text.widget; at; at = at == &window ? nullptr : at->parentWidget()) {
        const QRect holder(at->mapTo(&window, QPoint(0, 0)), at->size());
        const bool top = glyphs.top() < holder.top();
        const bool bottom = glyphs.bottom() > holder.bottom();
        if (top || bottom)
            return scrolls(at) ? QString() : top ? QStringLiteral("at the top") : QStringLiteral("at the bottom");
    }
    return {};
}

// A title the ellipsis left fewer than four characters of, if `widget` shows one.
std::optional<QString> shortTitle(const QWidget* widget)
{
    QString shown;
    if (const auto* elided = qobject_cast<const ElidedLabel*>(widget)) {
        shown = elided->shownText().trimmed();
        if (shown == elided->text().trimmed())
            return std::nullopt;
    } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        // A label cut by its page holds the cut text; "生成中…" is whole, a state in progress.
        shown = label->text().trimmed();
        if (shown.endsWith(QStringLiteral("中…")))
            return std::nullopt;
    }
    if (!shown.endsWith(kEllipsis))
        return std::nullopt;
    const qsizetype kept = shown.chopped(1).simplified().remove(u' ').size();
    if (kept >= kLeastTitle)
        return std::nullopt;
    return QStringLiteral("a title cut to %1 characters: \"%2\" (%3)")
        .arg(kept)
        .arg(shown, QString::fromLatin1(widget->metaObject()->className()));
}

// Where `widget` lies in `window` as its layout placed it: clipped only by the views around it that
// scroll (what they hide is scrolled to), not by a panel's or the window's edge.
QRect placedIn(const QWidget* widget, QWidget& window)
{
    QRect placed(widget->mapTo(&window, QPoint(0, 0)), widget->size());
    for (const QWidget* up = widget->parentWidget(); up && up != &window; up = up->parentWidget())
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(up->parentWidget());
            area && area->viewport() == up)
            placed &= QRect(up->mapTo(&window, QPoint(0, 0)), up->size());
    return placed;
}

int beyond(const QRect& inner, const QRect& outer)
{
    return std::max({outer.left() - inner.left(), inner.right() - outer.right(), outer.top() - inner.top(),
        inner.bottom() - outer.bottom(), 0});
}

} // namespace

QStringList layoutFaults(QWidget& window, QWidget* root)
{
    QStringList faults;
    const QList<Text> texts = textsIn(window, root);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const Text& a = texts[i];
        if (const QString cut = verticalCut(a, window); !cut.isEmpty())
            faults << QStringLiteral("a text cut %1: ").arg(cut) + named(a);
        if (const std::optional<QString> title = shortTitle(a.widget))
            faults << *title;
        const QRect aGlyphs = a.glyphs & contrast::sightOf(a.widget, window);
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            const Text& b = texts[j];
            if (a.widget->isAncestorOf(b.widget) || b.widget->isAncestorOf(a.widget))
                continue;
            const QRect both = aGlyphs & b.glyphs & contrast::sightOf(b.widget, window);
            if (both.width() >= 3 && both.height() >= 3)
                faults << QStringLiteral("a text over another text: ") + named(a) + QStringLiteral(" and ") + named(b);
        }
    }
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (const QWidget* widget : widgets) {
        // A picture zoomed past its viewer is panned, not placed.
        if (!widget->isVisible() || widget->isWindow() || painted::isPicture(widget))
            continue;
        const QRect placed = placedIn(widget, window);
        const QWidget* parent = widget->parentWidget();
        // The outermost widget out of the window is named, not each one inside it.
        if (const int out = beyond(placed, window.rect());
            out > 1 && !placed.isEmpty() && (parent == &window || !beyond(placedIn(parent, window), window.rect())))
            faults << QStringLiteral("out of the window by %1 px: (%2)").arg(out).arg(className(widget));
    }
    return faults;
}

bool standsInForDesktop(const QWidget& window)
{
    return window.inherits("QFileDialog") || window.inherits("QColorDialog") || window.inherits("QFontDialog");
}

QStringList escapedWindows(const QWidget& window)
{
    QStringList faults;
    const QRect frame = window.frameGeometry();
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget == &window || !widget->isVisible() || widget->windowType() == Qt::ToolTip
            || standsInForDesktop(*widget))
            continue;
        if (const int out = beyond(widget->frameGeometry(), frame); out > 1)
            faults << QStringLiteral("opens out of the window by %1 px: (%2)").arg(out).arg(className(widget));
    }
    return faults;
}

} // namespace layout
