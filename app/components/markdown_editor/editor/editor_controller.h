// The editor kit's controller: owns one rich-text document, its selection and its undo history,
// applies delta changes to it and reports every change of content or selection (once per turn
// of the event loop). Owned by the Markdown editor's controller; views attach to it.
#pragma once

#include "components/markdown_editor/document/document.h"

#include <QObject>
#include <QTextCursor>

class QTextDocument;

class EditorController : public QObject {
    Q_OBJECT
public:
    // A local change is one undo step; a change from outside does not enter the history.
    enum class ChangeSource { Local, Remote };

    explicit EditorController(QObject* parent = nullptr);

    QTextDocument* textDocument() const { return m_document; }
    DeltaDocument document() const;
    int length() const;

    void compose(const Delta& change, ChangeSource source);
    // Empty document (one empty line), caret at 0, new undo history.
    void clear();
    // Replaces the content by a document delta, as a change from outside: the undo history
    // starts anew.
    void setContent(const Delta& content);
    // Formats the selection (inline keys) or its lines (line keys); null values remove a key.
    void formatSelection(const DeltaAttributes& attributes);
    // The attributes that apply at the selection: inline ones of the text before the caret
    // (or of the selection's start) and the line's.
    DeltaAttributes selectionStyle() const;

    int baseOffset() const { return m_selection.anchor(); }
    int extentOffset() const { return m_selection.position(); }
    int selectionStart() const { return m_selection.selectionStart(); }
    int selectionEnd() const { return m_selection.selectionEnd(); }
    // `force` reports the selection even when it did not move.
    void updateSelection(int base, int extent, bool force = false);

    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();

signals:
    // Content or selection changed (coalesced: at most once per event-loop turn).
    void changed();
    // The selection was set from here; attached views follow it.
    void selectionSet(int base, int extent);

private:
    void scheduleNotification();

    QTextDocument* m_document;
    QTextCursor m_selection;
    bool m_notificationPending = false;
};
