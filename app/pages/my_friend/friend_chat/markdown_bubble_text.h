// A message's text in the friend chat, rendered as Markdown for reading and selecting: no HTML,
// nothing loaded from anywhere, links opened (http and https only) on a click. Sized to its text,
// at most `maxWidth` wide. Owned by its bubble.
#pragma once

#include <QTextBrowser>

class MarkdownBubbleText : public QTextBrowser {
    Q_OBJECT
public:
    MarkdownBubbleText(const QString& markdown, int maxWidth, QWidget* parent = nullptr);

    QVariant loadResource(int type, const QUrl& name) override;
};
