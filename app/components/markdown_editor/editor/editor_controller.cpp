/*
 * Keeps one text document together with a cursor that stands for the selection, and turns delta
 * changes into edits of that document. Edits and selection moves both lead to
 * scheduleNotification, which gathers them into one queued changed signal. updateSelection is the
 * one place that sets the selection, and it also emits selectionSet at once so that views can
 * follow.
 */
#include "components/markdown_editor/editor/editor_controller.h"

#include "components/markdown_editor/editor/text_document_delta.h"
#include "components/markdown_editor/editor/text_formats.h"

#include <QTextDocument>

EditorController::EditorController(QObject* parent)
    : QObject(parent)
    , m_document(new QTextDocument(this))
    , m_selection(m_document)
{
    m_document->setUndoRedoEnabled(true);
    connect(m_document, &QTextDocument::contentsChanged, this, &EditorController::scheduleNotification);
}

DeltaDocument EditorController::document() const
{
    return TextDocumentDelta::read(*m_document);
}

int EditorController::length() const
{
    // Qt counts the final paragraph separator, so an empty document has length 1, like a
    // DeltaDocument with one empty line.
    return m_document->characterCount();
}

void EditorController::compose(const Delta& change, ChangeSource source)
{
    // With recording off, the remote change adds no step that a local undo could take back.
    if (source == ChangeSource::Remote)
        m_document->setUndoRedoEnabled(false);
    TextDocumentDelta::apply(*m_document, change);
    if (source == ChangeSource::Remote)
        m_document->setUndoRedoEnabled(true);
}

void EditorController::clear()
{
    setContent(Delta().insert(QStringLiteral("\n")));
    // Forced, because the caret may already be at 0 and views should still be told.
    updateSelection(0, 0, true);
}

void EditorController::setContent(const Delta& content)
{
    // Switching undo off empties Qt's undo stack and keeps the replacement itself out of it.
    m_document->setUndoRedoEnabled(false);
    TextDocumentDelta::replace(*m_document, content);
    m_document->setUndoRedoEnabled(true);
}

void EditorController::formatSelection(const DeltaAttributes& attributes)
{
    TextDocumentDelta::format(*m_document, selectionStart(), selectionEnd() - selectionStart(), attributes);
}

DeltaAttributes EditorController::selectionStyle() const
{
    QTextCursor at(m_document);
    const int start = selectionStart();
    // charFormat describes the character before the cursor. For a selection from 3 to 6 the cursor
    // goes to 4 to read character 3; for a bare caret at 3 it reads character 2.
    at.setPosition(selectionEnd() > start ? start + 1 : start);
    auto style = TextFormats::inlineAttributes(at.charFormat());
    return mergeAttributes(style, TextFormats::lineAttributes(at.block()));
}

void EditorController::updateSelection(int base, int extent, bool force)
{
    // The last valid cursor position is before the final separator: "hello" has 6 characters and
    // allows 0 to 5.
    const int last = m_document->characterCount() - 1;
    base = std::clamp(base, 0, last);
    extent = std::clamp(extent, 0, last);
    // Ends the echo when a view reports back a selection it was just given.
    if (!force && base == m_selection.anchor() && extent == m_selection.position())
        return;
    m_selection.setPosition(base);
    // Moving only the position keeps the direction, so base may be greater than extent.
    m_selection.setPosition(extent, QTextCursor::KeepAnchor);
    emit selectionSet(base, extent);
    scheduleNotification();
}

bool EditorController::canUndo() const
{
    return m_document->isUndoAvailable();
}

bool EditorController::canRedo() const
{
    return m_document->isRedoAvailable();
}

void EditorController::undo()
{
    QTextCursor cursor(m_selection);
    m_document->undo(&cursor);
    // Forced, since the edit may already have shifted m_selection to the same place while views
    // have not been told.
    updateSelection(cursor.anchor(), cursor.position(), true);
}

void EditorController::redo()
{
    QTextCursor cursor(m_selection);
    m_document->redo(&cursor);
    updateSelection(cursor.anchor(), cursor.position(), true);
}

void EditorController::scheduleNotification()
{
    if (m_notificationPending)
        return;
    m_notificationPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so a change made by a listener schedules another
            // notification.
            m_notificationPending = false;
            emit changed();
        },
        Qt::QueuedConnection);
}
