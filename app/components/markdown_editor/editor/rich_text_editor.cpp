/*
 * Shows the controller's document in a text widget and keeps the two selections in step: cursor
 * moves go to the controller, and selections set there come back through selectionSet. Typing goes
 * through the widget's own handling, while copy and paste work on deltas, with paste applied by
 * the controller's compose. Clicks are resolved to a link first and then to an embed, and are
 * passed on as signals.
 */
#include "components/markdown_editor/editor/rich_text_editor.h"

#include "components/markdown_editor/editor/editor_controller.h"
#include "components/markdown_editor/editor/embed_object_handler.h"
#include "components/markdown_editor/editor/simple_markdown_clipboard_manager.h"
#include "components/markdown_editor/editor/text_formats.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>

RichTextEditor::RichTextEditor(EditorController* controller, QWidget* parent)
    : QTextEdit(parent)
    , m_controller(controller)
{
    setDocument(controller->textDocument());
    EmbedObjectHandler::install(controller->textDocument());
    setAcceptRichText(false);
    // The controller's selection is taken over before the signals are connected, so a new view
    // does not report its own starting caret.
    QTextCursor cursor(document());
    cursor.setPosition(controller->baseOffset());
    cursor.setPosition(controller->extentOffset(), QTextCursor::KeepAnchor);
    setTextCursor(cursor);

    const auto report = [this] {
        const auto cursor = textCursor();
        m_controller->updateSelection(cursor.anchor(), cursor.position());
    };
    // Both signals can fire for one move; the unforced updateSelection ignores the repeat.
    connect(this, &QTextEdit::cursorPositionChanged, this, report);
    connect(this, &QTextEdit::selectionChanged, this, report);
    connect(controller, &EditorController::selectionSet, this, [this](int base, int extent) {
        auto cursor = textCursor();
        // Stops the round trip when this view was the source of the selection.
        if (cursor.anchor() == base && cursor.position() == extent)
            return;
        cursor.setPosition(base);
        cursor.setPosition(extent, QTextCursor::KeepAnchor);
        setTextCursor(cursor);
    });
}

void RichTextEditor::setEditorReadOnly(bool readOnly)
{
    setReadOnly(readOnly);
    // Comes after setReadOnly, which sets interaction flags of its own; in the other order
    // keyboard selection would be lost in read-only mode.
    setTextInteractionFlags(
        readOnly ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard : Qt::TextEditorInteraction);
}

void RichTextEditor::keyPressEvent(QKeyEvent* event)
{
    // Text typed beside an embed goes to a line of its own.
    if (!isReadOnly() && !event->text().isEmpty() && event->text().front().isPrint()
        && TextFormats::holdsEmbed(textCursor().block())) {
        auto cursor = textCursor();
        const bool before = cursor.positionInBlock() == 0;
        // The split leaves the caret in the lower block. With the caret after the embed that is
        // the new empty line; with the caret before it the embed has moved down, so the caret
        // steps back to the empty line above.
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        if (before)
            cursor.movePosition(QTextCursor::PreviousBlock);
        // Clears the format taken from the embed's character, so that the typed text does not
        // carry it.
        cursor.setCharFormat(QTextCharFormat());
        setTextCursor(cursor);
    }
    QTextEdit::keyPressEvent(event);
    const bool pasteKey = event->key() == Qt::Key_V
        && (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != Qt::NoModifier;
    // Emitted after the base class has handled the key, so listeners run once a paste by this key
    // is done. It is also sent in read-only mode.
    if (pasteKey)
        emit pasteKeyPressed();
}

void RichTextEditor::mouseReleaseEvent(QMouseEvent* event)
{
    QTextEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const auto link = anchorAt(event->position().toPoint());
    // While editing, a plain click on a link just places the caret; following it takes Ctrl.
    if (!link.isEmpty() && (isReadOnly() || event->modifiers() & Qt::ControlModifier)) {
        emit linkActivated(link);
        return;
    }
    if (const int position = embedAt(event->position().toPoint()); position >= 0)
        emit embedActivated(position);
}

int RichTextEditor::embedAt(const QPoint& viewportPoint) const
{
    // The layout works in document coordinates, so the scroll offsets are added to the viewport
    // point.
    const QPointF point = viewportPoint + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int hit = document()->documentLayout()->hitTest(point, Qt::FuzzyHit);
    // A hit is a cursor position between characters. For an embed at 5, a click on its left part
    // gives 5 and on its right part 6, so the position before the hit is tried as well.
    for (const int position : {hit, hit - 1}) {
        if (position < 0 || position >= document()->characterCount() - 1)
            continue;
        QTextCursor cursor(document());
        // One further on, because charFormat describes the character before the cursor.
        cursor.setPosition(position + 1);
        if (TextFormats::embed(cursor.charFormat())) {
            const auto block = document()->findBlock(position);
            const auto blockRect = document()->documentLayout()->blockBoundingRect(block);
            // The fuzzy hit also answers for points outside the text, so a click in the empty
            // space below must be ruled out here.
            if (blockRect.contains(point))
                return position;
        }
    }
    return -1;
}

QMimeData* RichTextEditor::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    const auto cursor = textCursor();
    // Cursor positions serve directly as delta offsets, since an embed and a line break each count
    // as one in both.
    const auto operations = m_controller->document().toDelta().slice(cursor.selectionStart(), cursor.selectionEnd());
    SimpleMarkdownClipboardManager::setData(data, operations, cursor.selectedText());
    return data;
}

bool RichTextEditor::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasText() || QTextEdit::canInsertFromMimeData(source);
}

void RichTextEditor::insertFromMimeData(const QMimeData* source)
{
    const auto cursor = textCursor();
    const int start = cursor.selectionStart();
    const auto operations = SimpleMarkdownClipboardManager::getData(source);
    // Replacing the selection is a single change. With 3 to 5 selected and "abc" pasted it is
    // retain 3, delete 2, insert "abc", and the caret lands at 6. Without a selection the delete
    // drops out.
    m_controller->compose(Delta().retain(start).remove(cursor.selectionEnd() - start).append(operations),
        EditorController::ChangeSource::Local);
    const int caret = start + operations.length();
    m_controller->updateSelection(caret, caret, true);
}
