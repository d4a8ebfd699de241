/*
 * Writes code blocks into a text document as tappable cards, inline cards or plain boxes, and
 * builds the JSON map that describes a card's code. A card's only tie to its map is the number in
 * its link: AnswerBody passes the block's ordinal to insertCard or insertInlineCard, and on a tap
 * turns the link back with cardNumber to find the map.
 */
#include "components/chat/code_card.h"

#include "utils/code_related.h"

#include <QTextCursor>
#include <QTextTable>
#include <QTextTableFormat>

namespace code_card {

namespace {

// Fixed colours shared by cards and boxes; they do not follow the theme or the Markdown style.
const QColor kCodeCardBackground(0x2B, 0x2D, 0x31);
const QColor kCodeCardSquare(0x1E, 0x1F, 0x22);
const QColor kCodeCardBorder(0x4A, 0x4D, 0x52);
const QColor kCodeCardTitle(0xF2, 0xF3, 0xF5);
const QColor kCodeCardSubtitle(0x9A, 0xA0, 0xA6);

// The link is part of the character format, so each piece of a card's text must be given it to be
// tappable. Sizes come in pixels and are set in points at 96 dpi: 18 pixels are 13.5 points.
QTextCharFormat codeCardText(const QString& href, int pixels, int weight, const QColor& colour)
{
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(href);
    format.setFontPointSize(pixels * 0.75);
    format.setFontWeight(weight);
    format.setForeground(colour);
    return format;
}

} // namespace

QString tagOf(const QString& language)
{
    if (language.isEmpty())
        return QStringLiteral("无语言类型");
    // Keeps what stands before the first hyphen: "python-3" gives "python".
    return language.section(u'-', 0, 0);
}

bool isCard(const QString& tag)
{
    return isCodeRelated(tag);
}

// Keeps the whole language, unlike tagOf: "python-3" gives the type "language-python-3". Without a
// language both title and type are null.
Json codeMap(const QString& language, const QString& code)
{
    const Json type = language.isEmpty() ? Json() : Json(("language-" + language).toStdString());
    return {{"content", code.toStdString()}, {"title", type}, {"type", type}, {"mermaidContent", ""}};
}

QString anchor(int n)
{
    return QStringLiteral("%1:%2").arg(QLatin1String(kAnchorScheme)).arg(n);
}

// The reverse of anchor(). Gives -1 for another scheme, a missing or malformed number and a
// negative one, which AnswerBody::onAnchor then treats as an ordinary link.
int cardNumber(const QString& href)
{
    const QString prefix = QLatin1String(kAnchorScheme) + u':';
    if (!href.startsWith(prefix))
        return -1;
    bool ok = false;
    const int n = href.mid(prefix.size()).toInt(&ok);
    return ok && n >= 0 ? n : -1;
}

void insertCard(QTextCursor& cursor, int n, const QString& tag, const MarkdownStyle& style)
{
    Q_UNUSED(style);
    const QString href = anchor(n);
    QTextTableFormat frame;
    frame.setBorder(1);
    frame.setBorderBrush(kCodeCardBorder);
    frame.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    frame.setCellSpacing(0);
    frame.setCellPadding(8);
    frame.setTopMargin(10);
    frame.setBottomMargin(10);
    frame.setBackground(kCodeCardBackground);
    frame.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // The square keeps 56 pixels and the text column takes the rest of the full width.
    frame.setColumnWidthConstraints(
        {QTextLength(QTextLength::FixedLength, 56), QTextLength(QTextLength::VariableLength, 0)});
    QTextTable* table = cursor.insertTable(1, 2, frame);

    QTextTableCell square = table->cellAt(0, 0);
    QTextCharFormat squareFormat = square.format();
    squareFormat.setBackground(kCodeCardSquare);
    square.setFormat(squareFormat);
    QTextCursor squareCursor = square.firstCursorPosition();
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignCenter);
    squareCursor.setBlockFormat(centred);
    squareCursor.insertText(QStringLiteral("</>"), codeCardText(href, 18, QFont::Black, kCodeCardSubtitle));

    QTextCursor text = table->cellAt(0, 1).firstCursorPosition();
    text.insertText(tag + QStringLiteral(" 代码实现"), codeCardText(href, 14, QFont::Bold, kCodeCardTitle));
    text.insertBlock();
    text.insertText(QStringLiteral("点击查看片段"), codeCardText(href, 12, QFont::Normal, kCodeCardSubtitle));
    // insertTable leaves the cursor in the first cell; without this move the text that follows
    // would land inside the card. It goes to the document's end, so a card must be the last thing
    // written so far.
    cursor.movePosition(QTextCursor::End);
}

// Built from coloured text runs instead of a table, so that it stays within its line. The spaces
// in the strings serve as padding, as the background covers them too.
void insertInlineCard(QTextCursor& cursor, int n, const QString& tag)
{
    const QString href = anchor(n);
    QTextCharFormat square = codeCardText(href, 13, QFont::Black, kCodeCardSubtitle);
    square.setBackground(kCodeCardSquare);
    cursor.insertText(QStringLiteral(" </> "), square);
    QTextCharFormat title = codeCardText(href, 13, QFont::Bold, kCodeCardTitle);
    title.setBackground(kCodeCardBackground);
    cursor.insertText(QStringLiteral(" %1 代码实现 ").arg(tag), title);
    QTextCharFormat hint = codeCardText(href, 11, QFont::Normal, kCodeCardSubtitle);
    hint.setBackground(kCodeCardBackground);
    cursor.insertText(QStringLiteral("点击查看片段 "), hint);
}

// Carries no link, so a tap does nothing; AnswerBody stores a null entry for it to keep the
// numbering in step.
void insertBox(QTextCursor& cursor, const QString& code)
{
    QTextBlockFormat block;
    block.setBackground(kCodeCardBackground);
    block.setLeftMargin(8);
    block.setRightMargin(8);
    QTextCharFormat text;
    text.setFontFamilies({QStringLiteral("monospace")});
    text.setFontPointSize(14 * 0.75);
    text.setFontWeight(QFont::Bold);
    text.setForeground(kCodeCardTitle);
    MarkdownDocumentBuilder::insertCodeLines(cursor, block, text, code);
}

} // namespace code_card
