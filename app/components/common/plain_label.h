// A label for text that may come from outside (names, titles, server messages, AI text): always
// plain text, so markup in it is shown as it stands, never formatted and never loads anything.
#pragma once

#include <QString>

class QLabel;
class QWidget;

QLabel* plainLabel(const QString& text = QString(), QWidget* parent = nullptr);
