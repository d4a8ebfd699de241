// The client's labels: plain text by construction. A QLabel left at its default (Qt::AutoText)
// renders any text that looks like HTML as HTML and loads the pictures it names, local files
// included: a project named `<img src="file:///dev/zero">` made the UI thread read /dev/zero.
// Every label of the client is a PlainLabel (or made by plainLabel, or a subclass of PlainLabel);
// a label of rich text is asked for by name (`richLabel`, app/components/common/rich_label.h).
// scripts/check-plain-text refuses any other QLabel and any switch of a label to rich text.
#pragma once

#include "framework/plain_tool_tip.h"

#include <QLabel>

class PlainLabel : public QLabel {
    Q_OBJECT
public:
    explicit PlainLabel(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    explicit PlainLabel(const QString& text, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
};

// A plain label of `text`.
QLabel* plainLabel(const QString& text = QString(), QWidget* parent = nullptr);
