/*
 * Makes labels whose format is fixed to plain before text arrives.
 */
#include "components/common/plain_label.h"

#include <QLabel>

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}
