#include "components/workflow_chat/workflow_answer_view.h"

#include "components/chat/read_only_browser.h"
#include "components/markdown_editor/safe_link.h"
#include "components/text_preview/markdown_document_builder.h"

#include <QTextDocument>
#include <cmath>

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
    MarkdownDocumentBuilder::build(document(), markdown, style);
    fit();
}

int WorkflowAnswerView::contentWidth() const
{
    return int(std::ceil(document()->idealWidth()));
}

// As wide as the text, at most the bubble's width; content that cannot wrap (a table, a code
// line) widens the view when the chat scrolls it sideways.
void WorkflowAnswerView::fit()
{
    document()->setTextWidth(-1);
    int width = std::min(int(std::ceil(document()->idealWidth())) + 2, m_style.maxWidth);
    document()->setTextWidth(width);
    if (m_style.scrollsSideways)
        width = std::max(width, contentWidth());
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
