// Whether a widget is seen whole: its rectangle inside every widget around it up to `top`, and a
// button's or a field's text not cut by its own width. Names the widget in a failure message.
#pragma once

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QRect>
#include <QString>
#include <QWidget>

namespace testing_support {

// Runs the layouts that a change asked for, and those their own changes ask for in turn.
inline void settleLayouts()
{
    for (int round = 0; round < 4; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

inline QRect rectIn(const QWidget* widget, const QWidget* top)
{
    return {widget->mapTo(top, QPoint(0, 0)), widget->size()};
}

inline bool wholeInSight(const QWidget* widget, const QWidget* top)
{
    const QRect rect = rectIn(widget, top);
    for (const QWidget* up = widget->parentWidget(); up && up != top; up = up->parentWidget())
        if (!rectIn(up, top).contains(rect))
            return false;
    return top->rect().contains(rect);
}

// Whole from left to right: its columns inside every widget around it (a row in a list that is
// scrolled away still counts).
inline bool wholeAcross(const QWidget* widget, const QWidget* top)
{
    const QRect rect = rectIn(widget, top);
    const auto across
        = [&rect](const QRect& around) { return around.left() <= rect.left() && rect.right() <= around.right(); };
    for (const QWidget* up = widget->parentWidget(); up && up != top; up = up->parentWidget())
        if (!across(rectIn(up, top)))
            return false;
    return across(top->rect());
}

// The button is at least as wide as its text.
inline bool textFits(const QAbstractButton* button)
{
    return button->width() >= button->fontMetrics().horizontalAdvance(button->text());
}

// The field's hint fits on one line of its viewport.
inline bool placeholderFits(const QPlainTextEdit* field)
{
    const int margins = 2 * int(field->document()->documentMargin());
    return field->viewport()->width() >= field->fontMetrics().horizontalAdvance(field->placeholderText()) + margins;
}

// `shown`, drawn with `metrics` in `width` pixels, is cut to fit and ends in an ellipsis.
inline bool cutWithEllipsis(const QString& shown, const QFontMetrics& metrics, int width)
{
    return shown.endsWith(QChar(0x2026)) && metrics.horizontalAdvance(shown) <= width;
}

inline QString describeIn(const QWidget* widget, const QWidget* top)
{
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    const QRect rect = rectIn(widget, top);
    return QStringLiteral("%1 \"%2\" %3x%4+%5+%6 in %7x%8")
        .arg(widget->objectName(), button ? button->text() : QString())
        .arg(rect.width())
        .arg(rect.height())
        .arg(rect.x())
        .arg(rect.y())
        .arg(top->width())
        .arg(top->height());
}

} // namespace testing_support
