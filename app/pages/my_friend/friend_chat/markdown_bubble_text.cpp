/*
 * Renders a message's Markdown once, in the constructor, and fixes the widget's size to the
 * result.
 */
#include "pages/my_friend/friend_chat/markdown_bubble_text.h"

#include "components/markdown_editor/safe_link.h"
#include "components/text_preview/markdown_document_builder.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <cmath>

MarkdownBubbleText::MarkdownBubbleText(const QString& markdown, int maxWidth, QWidget* parent)
    : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("friendChatText"));
    // With both link settings off the browser never navigates by itself; a click only emits
    // anchorClicked, which goes to SafeLink.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    setStyleSheet(QStringLiteral("background: transparent;"));
    MarkdownStyle style;
    style.fontFamily = font().family();
    MarkdownDocumentBuilder::build(document(), markdown, style);
    document()->setDocumentMargin(0);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& link) { SafeLink::open(link.toString()); });
    // Laid out at the full width first, so that idealWidth tells what the text needs: with
    // maxWidth 300 and an ideal width of 120.4 the bubble is min(300, 121 + 2) = 123 wide. The
    // height depends on the wrapping, so it is read after the final width is set.
    document()->setTextWidth(maxWidth);
    const int width = std::min(maxWidth, int(std::ceil(document()->idealWidth())) + 2);
    document()->setTextWidth(width);
    setFixedSize(width, int(std::ceil(document()->size().height())) + 2);
}

QVariant MarkdownBubbleText::loadResource(int, const QUrl&)
{
    return {};
}
