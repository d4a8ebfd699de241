// The frame of the bottom sheets: the sheet's background with rounded upper corners, a small grey
// drag handle at the top and, when given, a bold centred title under it.
#pragma once

#include <QColor>
#include <QString>

class QVBoxLayout;
class QWidget;

// Styles `sheet` (whose object name must be set) and gives its column, holding the handle and
// the title; the sheet adds its content below.
QVBoxLayout* sheetFrame(QWidget* sheet, const QColor& background, const QString& title = {});
