/*
 * Edits a text in which mentions are runs of characters whose format holds their raw token.
 * insertRawText() is the way in for set, inserted and pasted text, and rawText() is the way back,
 * reading the tokens from the formats. mentionAt() finds the tagged run at a position; the key
 * handler uses it to delete the run whole and the cursor handler to leave it. The name map and
 * style must be set first, since they are applied at insertion only.
 */
#include "widgets/chat/text/mention_text_edit.h"

#include "widgets/chat/emoji/emoji_shaping.h"
#include "widgets/chat/emoji/emoji_text.h"
#include "widgets/chat/text/at_special_text.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace velmora_common {

namespace {

// A mention piece carries its raw token and a number of its own, so that two neighbouring
// mentions of the same user stay two pieces.
constexpr int kMentionRawProperty = QTextFormat::UserProperty + 1;
constexpr int kMentionIdProperty = QTextFormat::UserProperty + 2;

bool isMention(const QTextCharFormat& format)
{
    return format.hasProperty(kMentionIdProperty);
}

} // namespace

MentionTextEdit::MentionTextEdit(QWidget* parent)
    : QTextEdit(parent)
    , m_mentionStyle(Styles::ts_0089FF_17sp())
{
    setAcceptRichText(false);
    new EmojiShaper(document());
    connect(this, &QTextEdit::cursorPositionChanged, this, &MentionTextEdit::keepCursorOutOfMentions);
}

void MentionTextEdit::setAtNameMap(const QHash<QString, QString>& atNameMap)
{
    m_atNameMap = atNameMap;
}

void MentionTextEdit::setMentionStyle(const TextStyle& style)
{
    m_mentionStyle = style;
}

void MentionTextEdit::setRawText(const QString& text)
{
    clear();
    insertRawText(text);
}

void MentionTextEdit::insertRawText(const QString& text)
{
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    // Passed explicitly, so that text inserted after a mention does not take over its format.
    const QTextCharFormat plain;
    for (const AtSpan& span : buildSpans(text, m_atNameMap)) {
        if (!span.mention) {
            cursor.insertText(span.raw, plain);
            continue;
        }
        QTextCharFormat format;
        format.setForeground(m_mentionStyle.color);
        format.setProperty(kMentionRawProperty, span.raw);
        // Qt joins neighbouring text of equal format into one fragment, and rawText() would then
        // give one token for two mentions.
        format.setProperty(kMentionIdProperty, m_nextMentionId++);
        cursor.insertText(span.shown, format);
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
    setCurrentCharFormat(plain);
}

QString MentionTextEdit::rawText() const
{
    QString raw;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin())
            raw += u'\n';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // The token replaces whatever the fragment shows: "Hi @Bob " whose mention holds "@12
            // " gives "Hi @12 ".
            raw += isMention(format) ? format.property(kMentionRawProperty).toString() : fragment.text();
        }
    }
    return raw;
}

// For a mention from position 3 up to 8, Backspace at 8 probes 7 and finds it, while Delete at 8
// probes 8 and does not; Delete at 3 finds it.
QTextCursor MentionTextEdit::mentionAt(int position, bool before) const
{
    // The character before the position (Backspace) or after it (Delete, cursor moves).
    const int probe = before ? position - 1 : position;
    if (probe < 0)
        return {};
    const QTextBlock block = document()->findBlock(probe);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (probe >= fragment.position() && probe < fragment.position() + fragment.length()) {
            if (!isMention(fragment.charFormat()))
                return {};
            QTextCursor whole(document());
            whole.setPosition(fragment.position());
            whole.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            return whole;
        }
    }
    return {};
}

void MentionTextEdit::keepCursorOutOfMentions()
{
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        return;
    const QTextCursor mention = mentionAt(cursor.position(), false);
    // The start of a mention is a permitted place. setTextCursor() sets off this handler again,
    // which then finds the cursor outside and moves it no further.
    if (!mention.isNull() && cursor.position() > mention.selectionStart()) {
        cursor.setPosition(mention.selectionEnd());
        setTextCursor(cursor);
    }
    // Typing next to a mention writes plain text.
    if (isMention(currentCharFormat()))
        setCurrentCharFormat(QTextCharFormat());
}

void MentionTextEdit::keyPressEvent(QKeyEvent* event)
{
    const bool backspace = event->key() == Qt::Key_Backspace, del = event->key() == Qt::Key_Delete;
    // Tried before the character step below, which would take a mention apart from its end. A
    // selection is left to the field's own handling.
    if ((backspace || del) && !textCursor().hasSelection()) {
        QTextCursor mention = mentionAt(textCursor().position(), backspace);
        if (!mention.isNull()) {
            mention.removeSelectedText();
            setCurrentCharFormat(QTextCharFormat());
            return;
        }
    }
    // Backspace (Shift allowed, as the field has it) takes the whole character before the caret;
    // the field's own takes one code point and leaves half a flag or a family.
    if (backspace && !(event->modifiers() & ~Qt::ShiftModifier) && !textCursor().hasSelection()) {
        QTextCursor cursor = textCursor();
        const QString before = cursor.block().text().left(cursor.positionInBlock());
        // At the start of a block nothing stands to the left, and the field's own handling joins
        // the two blocks.
        if (!before.isEmpty()) {
            // The size of the text that remains is where the deletion starts: "ab" and a flag of
            // four UTF-16 units leave 2, so 2 up to 6 in the block is removed.
            cursor.setPosition(
                cursor.block().position() + int(EmojiText::backspace(before).size()), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            ensureCursorVisible();
            return;
        }
    }
    QTextEdit::keyPressEvent(event);
}

void MentionTextEdit::insertFromMimeData(const QMimeData* source)
{
    // Goes through insertRawText(), so tokens in pasted text become mentions too.
    if (source && source->hasText())
        insertRawText(source->text());
}

} // namespace velmora_common
