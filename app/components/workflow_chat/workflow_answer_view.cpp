#include "components/workflow_chat/workflow_answer_view.h"

#include "components/chat/read_only_browser.h"
#include "components/markdown_editor/safe_link.h"
#include "components/text_preview/markdown_document_builder.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <cmath>

namespace {

// Table cells keep their lines whole, so a wide table keeps its width.
void keepTableLinesWhole(QTextDocument* document)
{
    for (auto it = document->rootFrame()->begin(); !it.atEnd(); ++it) {
        auto* table = qobject_cast<QTextTable*>(it.currentFrame());
        if (!table)
            continue;
        QTextCursor cells(table->firstCursorPosition());
        cells.setPosition(table->lastCursorPosition().position(), QTextCursor::KeepAnchor);
        QTextBlockFormat whole;
        whole.setNonBreakableLines(true);
        cells.mergeBlockFormat(whole);
    }
}

// The text outside tables wraps `margin` short of the document's width.
void indentRootTextRight(QTextDocument* document, int margin)
{
    QTextCursor cursor(document);
    for (auto it = document->rootFrame()->begin(); !it.atEnd(); ++it) {
        const QTextBlock block = it.currentBlock();
        if (!block.isValid())
            continue;
        cursor.setPosition(block.position());
        QTextBlockFormat format = block.blockFormat();
        format.setRightMargin(margin);
        cursor.setBlockFormat(format);
    }
}

} // namespace

WorkflowAnswerView::WorkflowAnswerView(const WorkflowAnswerStyle& style, QWidget* parent)
    : QTextBrowser(parent)
    , m_style(style)
{
    setObjectName(QStringLiteral("workflowAnswer"));
    setUpReadOnlyBrowser(*this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; color: rgba(0,0,0,0.87); }"));
    QFont body = font();
    body.setPixelSize(style.textPx);
    setFont(body);
    document()->setDocumentMargin(0);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& url) { SafeLink::open(url.toString()); });
}

void WorkflowAnswerView::setAnswer(const QString& markdown)
{
    if (m_rendered && markdown == m_markdown)
        return;
    m_rendered = true;
    m_markdown = markdown;
    MarkdownStyle style;
    style.text = QColor(0, 0, 0, 222);
    style.fontFamily = font().family();
    MarkdownDocumentBuilder::build(document(), markdown, style);
    if (m_style.scrollsSideways)
        keepTableLinesWhole(document());
    fit();
}

int WorkflowAnswerView::contentWidth() const
{
    return int(std::ceil(document()->idealWidth()));
}

// As wide as the text, at most the bubble's width; content that cannot wrap (a table, a code
// line) widens the view when the chat scrolls it sideways, while the other text still wraps at
// the bubble's width.
void WorkflowAnswerView::fit()
{
    document()->setTextWidth(-1);
    int width = std::min(int(std::ceil(document()->idealWidth())) + 2, m_style.maxWidth);
    document()->setTextWidth(width);
    if (m_style.scrollsSideways && contentWidth() > width) {
        const int wide = contentWidth();
        indentRootTextRight(document(), wide - width);
        width = wide;
    }
    document()->setTextWidth(width);
    setFixedSize(width, int(std::ceil(document()->size().height())) + 2);
}

QSize WorkflowAnswerView::sizeHint() const
{
    return size();
}

QSize WorkflowAnswerView::minimumSizeHint() const
{
    return size();
}

QVariant WorkflowAnswerView::loadResource(int, const QUrl&)
{
    return {};
}
