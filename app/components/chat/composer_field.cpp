/*
 * A plain-text field that sets its own height from its content and decides what Enter and a paste
 * do. Each text change, mode change or new line range runs fitHeight(), which counts the laid-out
 * lines and fixes the height. Keys and pasted data are taken before the base class sees them, and
 * sending or attaching is left to whoever listens to the signals.
 */
#include "components/chat/composer_field.h"

#include "components/common/edit_line_height.h"
#include "widgets/chat/emoji/emoji_shaping.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <spdlog/spdlog.h>

namespace {

constexpr int kComposerFieldBigLines = 20;

} // namespace

ComposerField::ComposerField(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setPlaceholderText(QStringLiteral("请输入"));
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    new velmora_common::EmojiShaper(document());
    connect(this, &QPlainTextEdit::textChanged, this, &ComposerField::fitHeight);
    fitHeight();
}

void ComposerField::setBig(bool big)
{
    m_big = big;
    fitHeight();
}

void ComposerField::setLineRange(int fewest, int most)
{
    m_fewestLines = fewest;
    m_mostLines = most;
    fitHeight();
}

// Counts wrapped lines, not just paragraphs; a block that has no layout yet counts as one.
int ComposerField::textLines() const
{
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += block.layout() && block.layout()->lineCount() > 0 ? block.layout()->lineCount() : 1;
    return lines;
}

int ComposerField::shownLines() const
{
    // std::clamp needs the fewest lines to be no more than the most, so setLineRange() must be
    // given them in that order.
    return m_big ? kComposerFieldBigLines : std::clamp(textLines(), m_fewestLines, m_mostLines);
}

// With the range 1 to 5, seven lines of text give a height of five and allow the scroll bar.
void ComposerField::fitHeight()
{
    const int lines = shownLines();
    // The bar only when the text is longer than the field.
    setVerticalScrollBarPolicy(textLines() > lines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    const int margins = int(document()->documentMargin() * 2) + contentsMargins().top() + contentsMargins().bottom();
    setFixedHeight(editLinesHeight(document()->defaultFont(), lines) + 1 + margins);
}

void ComposerField::insertNewLineAtCursor()
{
    textCursor().insertText(QStringLiteral("\n"));
}

QString ComposerField::normaliseLineBreaks(QString text)
{
    // The pair goes first; otherwise "a\r\nb" would end up with two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

void ComposerField::keyPressEvent(QKeyEvent* event)
{
    if (m_enterSends && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        spdlog::debug("输入框按键：{}", event->key());
        // A held key's repeats and the keypad's Enter skip this block but are still accepted
        // below, so they neither send nor insert.
        if (event->key() == Qt::Key_Return && !event->isAutoRepeat()) {
            if (event->modifiers() & Qt::ShiftModifier)
                insertNewLineAtCursor();
            else
                emit sendPressed();
        }
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        insertNewLineAtCursor();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Files and images must be allowed here, or the paste would not reach insertFromMimeData().
bool ComposerField::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasUrls() || source->hasImage() || QPlainTextEdit::canInsertFromMimeData(source);
}

void ComposerField::insertFromMimeData(const QMimeData* source)
{
    // An image, or a first URL that is a local file, makes the paste an attachment. A copied web
    // link fails both tests and goes in as text.
    if (source->hasImage()
        || (source->hasUrls() && !source->urls().isEmpty() && source->urls().first().isLocalFile())) {
        emit attachmentsPasted(source);
        return;
    }
    if (source->hasText())
        textCursor().insertText(normaliseLineBreaks(source->text()));
}
