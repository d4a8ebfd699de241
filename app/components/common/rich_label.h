// Labels of rich text, asked for by name. Every other label of the client is plain
// (framework/plain_label.h). The markup of a rich label is ours alone: `richLabel` takes a template
// made of literals and puts each outside part into it escaped; `markdownLabel` shows Markdown as our
// renderer builds it (md4c blocks, no HTML, no pictures). A RichLabel has no setText: its text is
// given once, by one of these. scripts/check-plain-text refuses a richLabel template that is not made
// of literals, any other way to make a label rich, and a setText on a name a rich label was given to.
#pragma once

#include "framework/plain_label.h"

#include <QStringList>

class RichLabel : public QLabel {
    Q_OBJECT
public:
    // `html` is shown as rich text: only markup of ours, its outside parts already escaped.
    RichLabel(const QString& html, QWidget* parent);

private:
    using QLabel::setText;
};

// `htmlTemplate` (literals only) with %1 to %9 replaced at once by `plainParts`, each escaped
// (`&`, `<`, `>`, `"`), so that markup in a part shows as it stands.
RichLabel* richLabel(const QString& htmlTemplate, const QStringList& plainParts = {}, QWidget* parent = nullptr);

// The template filled: what richLabel shows.
QString fillHtmlTemplate(const QString& htmlTemplate, const QStringList& plainParts);

// `markdown` rendered by MarkdownDocumentBuilder, in the label's own text colour; links are
// reported by linkActivated (the label opens none itself).
RichLabel* markdownLabel(const QString& markdown, QWidget* parent = nullptr);
