// Labels and tooltips for text that may come from outside (names, titles, server messages, AI
// text): always plain, so markup in it is shown as it stands, never formatted and never loads
// anything. scripts/check-plain-text finds labels and tooltips of outside text that are not.
#pragma once

#include "framework/plain_tool_tip.h"

#include <QString>

class QLabel;
class QWidget;

QLabel* plainLabel(const QString& text = QString(), QWidget* parent = nullptr);
