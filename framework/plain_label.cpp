#include "framework/plain_label.h"

PlainLabel::PlainLabel(QWidget* parent, Qt::WindowFlags flags)
    : QLabel(parent, flags)
{
    setTextFormat(Qt::PlainText);
}

PlainLabel::PlainLabel(const QString& text, QWidget* parent, Qt::WindowFlags flags)
    : QLabel(parent, flags)
{
    // The format before the text: QLabel decides how to read a text when it is set.
    setTextFormat(Qt::PlainText);
    setText(text);
}

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    return new PlainLabel(text, parent);
}
