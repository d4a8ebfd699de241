/*
 * Builds the shared button row from one styled-button helper and returns the row together with its
 * two buttons. Clicks are not connected here, so the caller wires both.
 */
#include "pages/ucenter/dialog_buttons.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

namespace {

QPushButton* ucenterDialogButton(const QString& text, const char* background)
{
    auto* button = new QPushButton(text);
    button->setFixedHeight(36);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: "
                                         "6px; padding: 0 18px; font-size: 16px; font-weight: bold; }")
                              .arg(QLatin1String(background)));
    return button;
}

} // namespace

DialogButtons dialogButtonRow(const QString& confirmText, int spacing)
{
    // Nothing here has a parent yet. Adding the buttons to the row's layout makes them its
    // children, so whoever takes the row over owns all three widgets.
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addStretch();
    auto* cancel = ucenterDialogButton(QStringLiteral("取消"), "#757575");
    auto* confirm = ucenterDialogButton(confirmText, "#A3512B");
    line->addWidget(cancel);
    line->addSpacing(spacing);
    line->addWidget(confirm);
    return {row, cancel, confirm};
}
