/*
 * Builds a view whose equal stretches above and below hold the picture and its text in the middle,
 * whatever height the view gets.
 */
#include "components/common/empty_state.h"

#include "components/common/image_widget.h"
#include "framework/plain_label.h"

#include <QLabel>
#include <QVBoxLayout>

QWidget* emptyState(const QString& text)
{
    auto* state = new QWidget;
    auto* column = new QVBoxLayout(state);
    column->addStretch();
    column->addWidget(new ImageWidget(QStringLiteral("assets/images/none.png"), 75), 0, Qt::AlignHCenter);
    auto* label = plainLabel(text);
    // Lets the label be looked up by name among the view's children.
    label->setObjectName(QStringLiteral("emptyText"));
    label->setStyleSheet(QStringLiteral("color: #8E9AB0; font-size: 14px;"));
    column->addWidget(label, 0, Qt::AlignHCenter);
    column->addStretch();
    return state;
}
