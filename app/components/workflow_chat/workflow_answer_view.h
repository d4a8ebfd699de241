// An answer's Markdown, read-only and selectable, sized to its text up to the bubble's width; a
// wider table or code line either wraps or, where the chat asks, scrolls sideways inside the
// bubble. Loads no resources (no pictures from anywhere); links open only with http or https.
// A growing answer lays out only what it adds (and its open tail block). Owned by its row.
#pragma once

#include "components/text_preview/incremental_markdown_document.h"

#include <QTextBrowser>

struct WorkflowAnswerStyle {
    int textPx = 16;
    int maxWidth = 290;
    bool scrollsSideways = false;
};

class WorkflowAnswerView : public QTextBrowser {
    Q_OBJECT
public:
    explicit WorkflowAnswerView(const WorkflowAnswerStyle& style, QWidget* parent = nullptr);

    // Renders `markdown`; an unchanged text is not rendered again.
    void setAnswer(const QString& markdown);
    // Renders the answer followed by `piece`, without reading or laying out the answer again.
    void appendAnswer(QStringView piece);
    const QString& answer() const { return m_document.markdown(); }
    // The width the text would take unwrapped (tables, code lines), for the sideways scroll.
    int contentWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    // Sizes the view to its text; `grown`: only the text from the document's relaid position is new.
    void fit(bool grown);
    // Root text from `from` on wraps `margin` short of the document's width (beside a table wider
    // than the bubble).
    void indentRootText(int from, int margin);

    WorkflowAnswerStyle m_style;
    IncrementalMarkdownDocument m_document;
    bool m_rendered = false;
    int m_textWidth = 0; // the document's width
    int m_rootMargin = 0;
};
