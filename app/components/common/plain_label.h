// Labels and tooltips for text that may come from outside (names, titles, server messages, AI
// text): always plain, so markup in it is shown as it stands, never formatted and never loads
// anything. scripts/check-plain-text finds labels and tooltips of outside text that are not.
#pragma once

#include <QString>

class QLabel;
class QWidget;

QLabel* plainLabel(const QString& text = QString(), QWidget* parent = nullptr);
// A tooltip showing `text` as it stands: Qt renders a tooltip that looks like HTML as HTML.
QString plainToolTip(const QString& text);
