/*
 * Cuts a message into plain and highlighted pieces and shows them in one text layout that can be
 * selected by dragging. The constructor fixes the text: matchModel() cuts it, the pieces are
 * joined into m_plain, and the formats index into that string. Size, paint, hit-test and line
 * queries each lay m_layout out anew through layoutAt(), at a width of their own. The mouse
 * handlers keep the selection as two positions in m_plain, m_anchor and m_cursor, with -1 for
 * none.
 */
#include "widgets/chat/text/chat_text.h"

#include "res/str_res.h"
#include "widgets/chat/chat_values.h"
#include "widgets/chat/emoji/emoji_shaping.h"
#include "widgets/chat/text/at_special_text.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLine>
#include <cmath>

namespace velmora_common {

QString patternTypeName(PatternType type)
{
    switch (type) {
    case PatternType::at:
        return QStringLiteral("PatternType.at");
    case PatternType::atAll:
        return QStringLiteral("PatternType.atAll");
    case PatternType::email:
        break;
    }
    return QStringLiteral("PatternType.email");
}

QString textModelName(TextModel)
{
    return QStringLiteral("TextModel.match");
}

// A "<" with no ">" after it stays. Each match gives its own space, so "a<b><i>c" becomes "a", two
// spaces and "c".
QString MatchTextView::stripHtmlIfNeeded(const QString& text)
{
    static const QRegularExpression markup(QStringLiteral("<[^>]*>|&[^;]+;"));
    QString cleaned = text;
    return cleaned.replace(markup, QStringLiteral(" "));
}

// The pieces come from the cleaned text, not from `text`. With "[]" as a code, "a[]b" gives plain
// "a", matched "[]" and plain "b"; an empty text gives no pieces.
QList<MatchPiece> MatchTextView::matchModel(const QString& text, const QHash<QString, QString>& atNameMap)
{
    // The registered patterns: the bracket codes, under the e-mail kind.
    const QList<std::pair<QString, MatchPattern>> patterns{{bracketCodePattern(), {PatternType::email}}};
    QStringList keys;
    for (const auto& [key, pattern] : patterns)
        keys.append(key);
    const QRegularExpression combined(
        keys.size() == 1 ? keys.first() : QStringLiteral("(") + keys.join(u'|') + QStringLiteral(")"));

    const QString cleaned = stripHtmlIfNeeded(text);
    QList<MatchPiece> pieces;
    // The end of the last match: in "a[]b" it goes from 0 to 3, and the tail after the loop begins
    // there.
    qsizetype start = 0;
    for (auto it = combined.globalMatch(cleaned); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedStart() > start)
            pieces.append({cleaned.mid(start, match.capturedStart() - start), false});
        start = match.capturedEnd();
        const QString token = match.captured(0);
        // The combined pattern does not tell which entry matched, so the token is tried against
        // each: first as literal text, then as a whole match. The group makes "^" and "$" hold for
        // every alternative of a "|" list.
        const auto entry = std::find_if(patterns.begin(), patterns.end(), [&token](const auto& p) {
            return p.first == token
                || QRegularExpression(QStringLiteral("^(?:") + p.first + QStringLiteral(")$")).match(token).hasMatch();
        });
        if (entry == patterns.end()) {
            pieces.append({token, false});
            continue;
        }
        switch (entry->second.type) {
        case PatternType::at: {
            const auto name = atNameMap.constFind(token.mid(1).trimmed());
            pieces.append(
                name == atNameMap.constEnd() ? MatchPiece{token, false} : MatchPiece{u'@' + *name + u' ', true});
            break;
        }
        case PatternType::atAll:
            pieces.append({u'@' + StrRes::everyone() + u' ', true});
            break;
        case PatternType::email:
            pieces.append({token, true});
            break;
        }
    }
    if (start < cleaned.size())
        pieces.append({cleaned.mid(start), false});
    return pieces;
}

MatchTextView::MatchTextView(QString text, TextStyle textStyle, TextStyle matchedStyle,
    QHash<QString, QString> atNameMap, std::function<void(const QString&)> onVisibleText, QWidget* parent)
    : QWidget(parent)
    , m_pieces(matchModel(text, atNameMap))
    , m_textStyle(textStyle)
    , m_matchedStyle(matchedStyle)
{
    QList<QTextLayout::FormatRange> formats;
    for (const MatchPiece& piece : m_pieces) {
        QTextLayout::FormatRange range;
        // Taken before the piece is appended, or the range would start past its text. Pieces "hi"
        // and "[]" give start 0, length 2 and start 2, length 2, in UTF-16 units.
        range.start = int(m_plain.size());
        range.length = int(piece.text.size());
        const TextStyle& style = piece.matched ? m_matchedStyle : m_textStyle;
        range.format.setForeground(style.color);
        range.format.setFont(style.font(font()));
        formats.append(range);
        m_plain += piece.text;
    }
    formats += emojiFormatRanges(m_plain); // merged over the pieces' formats
    m_layout = std::make_unique<QTextLayout>(m_plain, m_textStyle.font(font()));
    m_layout->setFormats(formats);
    QTextOption option;
    // A line breaks where the line-breaking rules allow (between any two Chinese characters, never
    // before a closing mark such as "，" or "。"), and inside a word only when it is wider than a line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Runs inside the constructor, so the callback gets the text before the caller has the
    // finished view.
    if (onVisibleText)
        onVisibleText(m_plain);
}

// Const, yet it changes the lines of m_layout. Callers must lay out before they read lines, since
// sizeHint() or another query may have left a different width behind.
qreal MatchTextView::layoutAt(qreal width) const
{
    return layOutLines(*m_layout, width);
}

QList<QGlyphRun> MatchTextView::glyphRuns() const
{
    layoutAt(qMin<qreal>(width(), maxWidth()));
    return m_layout->glyphRuns();
}

QStringList MatchTextView::lines() const
{
    layoutAt(width());
    QStringList result;
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        result.append(m_plain.mid(line.textStart(), line.textLength()));
    }
    return result;
}

int MatchTextView::heightForWidth(int width) const
{
    return qCeil(layoutAt(qMin<qreal>(width, maxWidth())));
}

QSize MatchTextView::sizeHint() const
{
    // As wide as the longest unbroken line, at most maxWidth.
    layoutAt(1e6);
    // The lines' text widths: the layout's bounding rectangle is as wide as the lines were made.
    qreal natural = 0;
    for (int i = 0; i < m_layout->lineCount(); ++i)
        natural = qMax(natural, m_layout->lineAt(i).naturalTextWidth());
    // Taken before heightForWidth(), which lays the text out again. A natural width of 120.3 under
    // a larger maximum becomes 121, as rounding down could wrap the last word.
    const int width = qCeil(qMin(natural, maxWidth()));
    return QSize(width, heightForWidth(width));
}

QSize MatchTextView::minimumSizeHint() const
{
    return QSize(0, heightForWidth(qCeil(maxWidth())));
}

void MatchTextView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    layoutAt(qMin<qreal>(width(), maxWidth()));
    QList<QTextLayout::FormatRange> selection;
    // The drag may run backwards: anchor 7 and cursor 3 give start 3 and length 4.
    if (m_anchor >= 0 && m_anchor != m_cursor) {
        QTextLayout::FormatRange range;
        range.start = qMin(m_anchor, m_cursor);
        range.length = qAbs(m_cursor - m_anchor);
        range.format.setBackground(palette().highlight());
        range.format.setForeground(palette().highlightedText());
        selection.append(range);
    }
    m_layout->draw(&painter, QPointF(0, 0), selection);
}

// Uses the same width as paintEvent(), or the position would not match the drawn text. A point
// above the text falls to the first line, one below it to the last.
int MatchTextView::positionAt(const QPointF& point) const
{
    layoutAt(qMin<qreal>(width(), maxWidth()));
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        if (point.y() < line.y() + line.height() || i == m_layout->lineCount() - 1)
            return line.xToCursor(point.x());
    }
    return 0;
}

QString MatchTextView::selectedText() const
{
    if (m_anchor < 0 || m_anchor == m_cursor)
        return {};
    return m_plain.mid(qMin(m_anchor, m_cursor), qAbs(m_cursor - m_anchor));
}

void MatchTextView::clearSelection()
{
    if (m_anchor < 0)
        return;
    m_anchor = m_cursor = -1;
    update();
}

void MatchTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_anchor = m_cursor = positionAt(event->position());
    update();
}

void MatchTextView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_anchor < 0 || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    m_cursor = positionAt(event->position());
    update();
}

// A press that selected nothing resets m_anchor and passes the event to the parent. After a real
// drag the event is kept, and the selection stays until the next left press or clearSelection().
void MatchTextView::mouseReleaseEvent(QMouseEvent* event)
{
    if (selectedText().isEmpty()) {
        m_anchor = m_cursor = -1;
        event->ignore();
    }
}

ChatText::ChatText(QString text, std::optional<TextStyle> style, QHash<QString, QString> atNameMap,
    std::function<void(const QString&)> onVisibleText, QWidget* parent)
    : MatchTextView(std::move(text), style.value_or(Styles::ts_0C1C33_17sp()), Styles::ts_0089FF_17sp(),
        std::move(atNameMap), std::move(onVisibleText), parent)
{
}

} // namespace velmora_common
