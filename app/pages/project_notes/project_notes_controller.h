// The user's notes and the note being edited in the shared Markdown editor (tag "notes"): chooses
// the current note, binds the editor to it and saves real edits half a second after the last
// change (at most a second after the first unsaved one; at once on closing or signing out).
// One instance for the whole run (getNode); the notes page and the floating panels use it.
#pragma once

#include "components/markdown_editor/markdown_controller.h"
#include "framework/controller.h"
#include "framework/rx.h"
#include "pages/project_notes/notes_backend.h"
#include "utils/http/delayed_write.h"

#include <QHash>
#include <QPointer>

class ProjectNotesController : public Controller {
    Q_OBJECT
public:
    static constexpr const char* kUpdateId = "project_notes";

    explicit ProjectNotesController(std::shared_ptr<NotesBackend> backend, int saveDelayMs = 500);

    RxList<NoteEntry> notes;
    Rx<bool> loading{false};
    Rx<int> currentIndex{0};
    Rx<QString> projectId;

    MarkdownController* markdownController();
    std::optional<NoteEntry> currentNote() const;

    // Saves what is pending for the note being edited, then selects `index` when it is inside the
    // list and binds the editor to it; updates the views in every case.
    void setCurrentNote(int index);
    QCoro::Task<void> updateNote(QString id, QString title, QString content);
    // Reloads the list: keeps the current index when still inside it (else 0).
    QCoro::Task<void> reload();
    QCoro::Task<void> addNote();
    QCoro::Task<void> deleteNote(QString id);
    // Exports the current note as a Word file saved where the user chooses (`export` is a keyword).
    QCoro::Task<void> export_(QString id);
    // Adds `content` to the open project's knowledge base at layer 1, 2 or 3.
    QCoro::Task<void> createProjectMaterialByContent(QString content, int level);
    // Sends at once a save scheduled or an edit not yet scheduled.
    void flushPendingSave();

    // Where getNode() gets its backend: NotesAPI unless a test set another (nothing: NotesAPI).
    static void setDefaultBackend(std::shared_ptr<NotesBackend> backend);

protected:
    void onInit() override;
    void onClose() override;

private:
    void _initMarkdownControllers();
    void onEditorChanged();

    std::shared_ptr<NotesBackend> m_backend;
    QPointer<MarkdownController> m_markdownController;
    DelayedWrite m_saveDebouncer;
    // The editor's Markdown as loaded or last saved for the bound note: a report equal to it is
    // no edit (the dialect is lossy, so comparing with the server's text would save on opening).
    QString m_baseline;
    QString m_boundNoteId;
    // Saves the list being loaded may predate: those on their way when it was asked for and
    // those sent meanwhile. Applied to the loaded notes so that no edit vanishes from view.
    QHash<QString, NoteEntry> m_savesInFlight;
    QHash<QString, NoteEntry> m_savesDuringListing;
    int m_listings = 0;
};

// The registered notes controller, made and registered permanently on first use.
ProjectNotesController* getNode();
