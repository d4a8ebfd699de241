/*
 * Gives the small dialogs their shared white card and title style.
 */
#include "components/common/dialog_frame.h"

#include "common/theme/theme_follower.h"
#include "framework/plain_label.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

QVBoxLayout* dialogFrame(QWidget* dialog, const QMargins& margins)
{
    // A QWidget subclass draws a style sheet background only with this attribute.
    dialog->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the background and corners off the dialog's children.
    dialog->setStyleSheet(QStringLiteral("#%1 { background: white; border-radius: 12px; }").arg(dialog->objectName()));
    keepGroundTheme(dialog, Qt::white);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(margins);
    return column;
}

QLabel* dialogTitle(const QString& text, int px)
{
    auto* title = plainLabel(text);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: bold;").arg(px));
    return title;
}
