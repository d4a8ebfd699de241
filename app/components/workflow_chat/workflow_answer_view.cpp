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

// Table cells from `from` on keep their lines whole, so a wide table keeps its width.
void keepTableLinesWhole(QTextDocument* document, int from)
{
    for (QTextBlock block = document->findBlock(from); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        if (!cursor.currentTable() || block.blockFormat().nonBreakableLines())
            continue;
        QTextBlockFormat whole = block.blockFormat();
        whole.setNonBreakableLines(true);
        cursor.setBlockFormat(whole);
    }
}

MarkdownStyle answerStyle(const QFont& font)
{
    MarkdownStyle style;
    style.text = QColor(0, 0, 0, 222);
    style.fontFamily = font.family();
    return style;
}

} // namespace

WorkflowAnswerView::WorkflowAnswerView(const WorkflowAnswerStyle& style, QWidget* parent)
    : QTextBrowser(parent)
    , m_style(style)
    , m_document(document(), answerStyle(font()))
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
    if (m_rendered && markdown == m_document.markdown())
        return;
    m_rendered = true;
    m_document.setMarkdown(markdown);
    fit(false);
}

void WorkflowAnswerView::appendAnswer(QStringView piece)
{
    if (piece.isEmpty() && m_rendered)
        return;
    m_rendered = true;
    m_document.append(piece);
    fit(true);
}

int WorkflowAnswerView::contentWidth() const
{
    return int(std::ceil(document()->idealWidth()));
}

void WorkflowAnswerView::indentRootText(int from, int margin)
{
    for (QTextBlock block = document()->findBlock(from); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        if (cursor.currentFrame() != document()->rootFrame())
            continue;
        QTextBlockFormat format = block.blockFormat();
        format.setRightMargin(margin);
        cursor.setBlockFormat(format);
    }
}

// As wide as the text, at most the bubble's width; content that cannot wrap (a table, a code
// line) widens the view when the chat scrolls it sideways, while the other text still wraps at
// the bubble's width. Setting the document's width lays it all out again, so a text that grows
// at the bubble's width (or wider) keeps its width and lays out only what is new.
void WorkflowAnswerView::fit(bool grown)
{
    const int from = grown ? m_document.relaidFrom() : 0;
    if (m_style.scrollsSideways)
        keepTableLinesWhole(document(), from);
    if (!grown || m_textWidth < m_style.maxWidth) {
        m_rootMargin = 0;
        document()->setTextWidth(-1);
        m_textWidth = std::min(int(std::ceil(document()->idealWidth())) + 2, m_style.maxWidth);
        document()->setTextWidth(m_textWidth);
    } else if (m_rootMargin > 0) {
        indentRootText(from, m_rootMargin);
    }
    if (m_style.scrollsSideways && contentWidth() > m_textWidth) {
        const int wide = contentWidth();
        m_rootMargin = wide - m_style.maxWidth;
        indentRootText(0, m_rootMargin);
        m_textWidth = wide;
        document()->setTextWidth(m_textWidth);
    }
    setFixedSize(m_textWidth, int(std::ceil(document()->size().height())) + 2);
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
