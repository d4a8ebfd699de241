/*
 * Styles a bottom sheet and starts its column: the centred handle, then the heading unless the
 * title is empty. The column is returned so that the caller can append its content below them.
 */
#include "components/common/sheet_frame.h"

#include "common/theme/theme_follower.h"
#include "framework/plain_label.h"
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

QVBoxLayout* sheetFrame(QWidget* sheet, const QColor& background, const QString& title)
{
    sheet->setAttribute(Qt::WA_StyledBackground);
    // Selecting by object name keeps the background and corners off the child widgets. name()
    // gives the colour without alpha, so a translucent background comes out opaque.
    sheet->setStyleSheet(QStringLiteral("#%1 { background: %2; border-top-left-radius: 16px; "
                                        "border-top-right-radius: 16px; }")
                             .arg(sheet->objectName(), background.name()));
    keepGroundTheme(sheet, background);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(16, 8, 16, 16);
    auto* handle = new QWidget;
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background: #D0D0D0; border-radius: 2px;"));
    column->addWidget(handle, 0, Qt::AlignHCenter);
    if (!title.isEmpty()) {
        auto* heading = plainLabel(title);
        heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
        column->addWidget(heading, 0, Qt::AlignHCenter);
    }
    return column;
}
