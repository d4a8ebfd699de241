/*
 * Makes rich labels from two sources: a template whose parts are escaped as they go in, or
 * Markdown rendered into a temporary document and exported as HTML. Both end in the RichLabel
 * constructor, which sets the format before the text.
 */
#include "components/common/rich_label.h"

#include "components/text_preview/markdown_document_builder.h"

#include <QTextDocument>

RichLabel::RichLabel(const QString& html, QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setOpenExternalLinks(false);
    setText(html);
}

QString fillHtmlTemplate(const QString& htmlTemplate, const QStringList& plainParts)
{
    // One pass: a part that holds "%2" stays as it is (QString::arg one part at a time would fill it).
    QString html;
    html.reserve(htmlTemplate.size());
    for (qsizetype i = 0; i < htmlTemplate.size(); ++i) {
        const QChar c = htmlTemplate[i];
        // Just one digit is read, so "%10" is the first part followed by a 0.
        if (c == u'%' && i + 1 < htmlTemplate.size() && htmlTemplate[i + 1] >= u'1' && htmlTemplate[i + 1] <= u'9') {
            const qsizetype index = htmlTemplate[i + 1].unicode() - u'1';
            // A number without a part stays as written: given one part, "%1 of %2" keeps its "%2".
            if (index < plainParts.size()) {
                html += plainParts[index].toHtmlEscaped();
                // Steps onto the digit; the loop's own increment then passes it.
                ++i;
                continue;
            }
        }
        html += c;
    }
    return html;
}

RichLabel* richLabel(const QString& htmlTemplate, const QStringList& plainParts, QWidget* parent)
{
    return new RichLabel(fillHtmlTemplate(htmlTemplate, plainParts), parent);
}

RichLabel* markdownLabel(const QString& markdown, QWidget* parent)
{
    QTextDocument rendered;
    MarkdownStyle style;
    style.text = QColor(); // the label's colour, set with its ground
    MarkdownDocumentBuilder::build(&rendered, markdown, style);
    return new RichLabel(rendered.toHtml(), parent);
}
