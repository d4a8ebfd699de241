// The client's labels: plain text by construction. A QLabel left at its default (Qt::AutoText)
// renders any text that looks like HTML as HTML and loads the pictures it names, local files
// included: a project named `<img src="file:///dev/zero">` made the UI thread read /dev/zero.
// Every label of the client is a PlainLabel (or made by plainLabel, or a subclass of PlainLabel);
// a label of rich text is asked for by name (`richLabel`, app/components/common/rich_label.h).
// scripts/check-plain-text refuses any other QLabel and any switch of a label to rich text; a
// switch by the property's name (`setProperty("textFormat", ...)`, a style sheet's
// `qproperty-textFormat`) leaves a PlainLabel plain, and the walk (tests/walk) finds any label of
// another format than plain on every page it visits, rich labels apart.
#pragma once

#include "framework/plain_tool_tip.h"

#include <QLabel>

class PlainLabel : public QLabel {
    Q_OBJECT
    // Shadows QLabel's property of the same name: written by name, it keeps the label plain.
    Q_PROPERTY(Qt::TextFormat textFormat READ textFormat WRITE keepPlainText)
public:
    explicit PlainLabel(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    explicit PlainLabel(const QString& text, QWidget* parent = nullptr, Qt::WindowFlags flags = {});

private:
    void keepPlainText(Qt::TextFormat) { }
};

// A plain label of `text`.
QLabel* plainLabel(const QString& text = QString(), QWidget* parent = nullptr);
