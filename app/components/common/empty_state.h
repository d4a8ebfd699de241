// The lists' empty state: the picture "assets/images/none.png" 75 pixels wide over a grey text,
// centred. The caller owns the returned view.
#pragma once

#include <QString>

class QWidget;

QWidget* emptyState(const QString& text = QStringLiteral("暂无数据"));
