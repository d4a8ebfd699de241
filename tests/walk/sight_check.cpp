/*
 * Collects what looks wrong in a window into one list of lines. sightFaults() first takes the
 * contrast, painted and layout faults from their own checks, then goes over `root` and its
 * descendants for cut texts, narrow fields and narrow panes. The contrast and painted checks get
 * the picture while sizes come from the live widgets, so the grab must be of the window as it
 * stands. sightKey() turns a line into the key that the known faults are matched by.
 */
#include "sight_check.h"

#include "contrast_check.h"
#include "sight_layout.h"
#include "sight_painted.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QTextEdit>
#include <algorithm>

namespace {

constexpr int kLeastField = 160;
constexpr int kLeastPane = 200;
// A pane is at least this high: shorter scrolling views are rows and bubbles.
constexpr int kLeastPaneHeight = 120;

QString named(const QWidget* widget, const QString& text)
{
    // The arguments go in together, so a "%2" inside the text is not taken for a place to fill.
    // simplified() folds line breaks, which keeps a fault on one line.
    return QStringLiteral("\"%1\" (%2%3)")
        .arg(text.simplified().left(24), QString::fromLatin1(widget->metaObject()->className()),
            widget->objectName().isEmpty() ? QString() : u' ' + widget->objectName());
}

// Whether `widget` shows in `window`: visible, and nothing but a veil that lets the pointer through
// lies over the middle of what its surroundings show of it.
bool inSight(const QWidget* widget, QWidget& window)
{
    const QRect sight = contrast::sightOf(widget, window);
    if (!widget->isVisible() || sight.isEmpty())
        return false;
    // The middle may belong to a child of the widget or to something that holds it. A sibling
    // there means the widget is covered.
    const QWidget* top = window.childAt(sight.center());
    return top && (top == widget || widget->isAncestorOf(top) || top->isAncestorOf(widget));
}

// A text of several lines is as wide as its longest line.
int widest(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Whether the text `widget` draws in `room` (its own coordinates) by `alignment` is cut: wider than
// the room, or reaching out of what the widgets around it show.
bool cutIn(const QWidget* widget, QWidget& window, const QRect& room, int width, Qt::Alignment alignment)
{
    // One pixel of rounding is let through: in a room of 100 a text of 101 passes and one of 102
    // is cut.
    if (width > room.width() + 1)
        return true;
    // Where the text really lies in the room: 40 px centred in 100 starts at 30, so a widget
    // clipped at its side may still show its text whole.
    const QRect text = QStyle::alignedRect(widget->layoutDirection(), alignment,
        QSize(width, std::min(room.height(), widget->fontMetrics().height())), room);
    const QRect sight = contrast::sightOf(widget, window);
    const QRect placed(widget->mapTo(&window, text.topLeft()), text.size());
    // A text scrolled partly out of sight up or down is a list's, not cut.
    const bool upright = placed.top() >= sight.top() && placed.bottom() <= sight.bottom();
    // With the sight starting at 20, a text placed at 19 passes and one at 18 is cut.
    return upright && (placed.left() < sight.left() - 1 || placed.right() > sight.right() + 1);
}

// The text `widget` shows cut without an ellipsis, if any.
QString cutText(const QWidget* widget, QWidget& window)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        const QString text = label->text();
        const bool rich
            = label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        // Rich text is left out because the font metrics would measure its tags as letters. A text
        // that ends in an ellipsis already tells the user it is shortened.
        if (text.trimmed().isEmpty() || rich || !label->pixmap().isNull() || text.endsWith(QChar(0x2026)))
            return {};
        // A wrapped text runs out of height rather than width. In a label 40 px high, 42 needed
        // passes and 43 is cut.
        if (label->wordWrap())
            return label->heightForWidth(label->width()) > label->height() + 2 ? text : QString();
        // A negative indent means the label chooses its own; counted as it stands it would widen
        // the room.
        const int inset = label->margin() + std::max(0, label->indent());
        const QRect room = label->contentsRect().adjusted(inset, 0, -inset, 0);
        return cutIn(label, window, room, widest(label->fontMetrics(), text), label->alignment()) ? text : QString();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        QString text = button->text();
        // The ampersand marks the shortcut letter and is not drawn, so it must not add to the
        // width.
        text.remove(u'&');
        if (text.trimmed().isEmpty() || text.endsWith(QChar(0x2026)))
            return {};
        // An icon of 16 px takes 20 px off what is left for the text.
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        const int width = widest(button->fontMetrics(), text) + icon;
        return cutIn(button, window, button->rect(), width, Qt::AlignCenter) ? text : QString();
    }
    return {};
}

bool isField(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
        const QWidget* parent = line->parentWidget();
        // A spin box's or a combo box's own line is the box's.
        return !line->isReadOnly() && !qobject_cast<const QAbstractSpinBox*>(parent)
            && !qobject_cast<const QComboBox*>(parent);
    }
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return !edit->isReadOnly();
    return false;
}

bool isPane(const QWidget* widget)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget);
    // A view whose vertical bar is always off does not count as a pane, however high it is.
    return area && area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && area->height() >= kLeastPaneHeight;
}

} // namespace

QStringList sightFaults(QWidget& window, QWidget* root, const QImage& picture)
{
    QStringList faults;
    for (const QString& text : contrast::unreadableTexts(window, root, picture, contrast::Rule::Walk))
        faults << QStringLiteral("unreadable: ") + text;
    for (const QString& run : painted::unreadableRuns(window, root, picture))
        faults << QStringLiteral("unreadable: ") + run;
    faults << layout::layoutFaults(window, root);
    // findChildren() does not return `root` itself.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (const QWidget* widget : widgets) {
        if (!inSight(widget, window))
            continue;
        if (const QString cut = cutText(widget, window); !cut.isEmpty())
            faults << QStringLiteral("cut without an ellipsis: ") + named(widget, cut);
        // The width that shows, not the widget's own: a field of 300 px with 100 in sight counts
        // as 100.
        const int width = contrast::sightOf(widget, window).width();
        // An editable text view is a scroll area too. It is held to the field's 160 px only, so
        // one of 180 px passes.
        if (isField(widget) && width < kLeastField)
            faults << QStringLiteral("a text field %1 px wide: ").arg(width) + named(widget, QString());
        else if (!isField(widget) && isPane(widget) && width < kLeastPane)
            faults << QStringLiteral("a pane %1 px wide: ").arg(width) + named(widget, QString());
    }
    return faults;
}

QString sightKey(const QString& sight, const QString& stop, const QString& fault)
{
    static const QRegularExpression measures(QStringLiteral(" [0-9.]+:1 .*$"));
    static const QRegularExpression number(QStringLiteral("[0-9]+"));
    // The measures must go before the digits, since their pattern needs digits to match. "a text
    // field 140 px wide" becomes "a text field # px wide", and the same field at 150 px keeps its
    // key.
    QString key = fault;
    key.remove(measures).replace(number, QStringLiteral("#"));
    // Only the fault lost its digits. The sight keeps its width, by which the walk picks the lines
    // of the known file that belong to this run.
    return QStringLiteral("%1 %2 %3").arg(sight, stop, key);
}
