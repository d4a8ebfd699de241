/*
 * Keeps the list of notes, the selected index and one Markdown editor in step with a notes
 * backend. An editor report is compared with the baseline of the bound note and, when it differs,
 * goes through the save debouncer to updateNote(), whose accepted answer changes the list. Pending
 * edits are flushed before the selection or the list changes, because a save is scheduled only
 * while the current note is the bound one. Saves made around a reload are remembered and laid over
 * the loaded notes.
 */
#include "pages/project_notes/project_notes_controller.h"

#include "components/chat_engine/knowledge_actions.h"
#include "components/markdown_editor/markdown_controller.h"
#include "framework/overlay.h"
#include "framework/registry.h"
#include "pages/project_notes/notes_api_backend.h"
#include "services/notes_api.h"
#include "utils/download/docx_export.h"
#include "utils/http/pending_writes.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcNotes, "tavrix.project_notes", QtWarningMsg)

namespace {

constexpr const char* kEditorTag = "notes";

std::shared_ptr<NotesBackend>& defaultBackend()
{
    static std::shared_ptr<NotesBackend> backend = std::make_shared<NotesApiBackend>();
    return backend;
}

} // namespace

ProjectNotesController::ProjectNotesController(std::shared_ptr<NotesBackend> backend, int saveDelayMs)
    : m_backend(std::move(backend))
    , m_saveDebouncer(std::chrono::milliseconds(saveDelayMs), this)
{
    connect(
        &PendingWrites::instance(), &PendingWrites::flushRequested, this, &ProjectNotesController::flushPendingSave);
}

void ProjectNotesController::setDefaultBackend(std::shared_ptr<NotesBackend> backend)
{
    defaultBackend() = backend ? std::move(backend) : std::make_shared<NotesApiBackend>();
}

void ProjectNotesController::onInit()
{
    markdownController();
    reload();
}

void ProjectNotesController::onClose()
{
    // Flushed while the hook still works; then the hook is emptied, since the editor is registered
    // permanently and its lambda holds this.
    flushPendingSave();
    if (m_markdownController)
        m_markdownController->onEditChange = [] {};
}

MarkdownController* ProjectNotesController::markdownController()
{
    // Registered for the whole run; made again should a page have removed the one it made.
    if (!m_markdownController) {
        const QString tag = QString::fromLatin1(kEditorTag);
        m_markdownController
            = Registry::instance().put(std::make_unique<MarkdownController>(tag), {.tag = tag, .permanent = true});
        m_markdownController->onEditChange = [this] { onEditorChanged(); };
    }
    return m_markdownController;
}

std::optional<NoteEntry> ProjectNotesController::currentNote() const
{
    const int index = currentIndex();
    if (notes.isEmpty() || index < 0 || index >= notes.size())
        return std::nullopt;
    return notes[index];
}

void ProjectNotesController::setCurrentNote(int index)
{
    if (index >= 0 && index < notes.size()) {
        // Must run before the index moves: onEditorChanged() drops an edit when the current note
        // is not the bound one, so a last unscheduled edit would be lost.
        flushPendingSave();
        currentIndex = index;
        _initMarkdownControllers();
    }
    update({kUpdateId});
}

void ProjectNotesController::_initMarkdownControllers()
{
    // Without a current note the editor is empty and read-only: there is nothing to save to.
    const auto note = currentNote();
    markdownController()->changeReadOnly(!note);
    markdownController()->loadMarkdown(note ? note->content : QString());
    // Read back from the editor, and the bound id set last: when another note is selected, reports
    // raised while loading still meet the old id and are ignored.
    m_baseline = markdownController()->getMarkdown();
    m_boundNoteId = note ? note->id : QString();
}

// The editor changed (content or caret): a real edit schedules a save of the bound note with the
// id, title and text of this moment.
void ProjectNotesController::onEditorChanged()
{
    const auto note = currentNote();
    if (!note || note->id != m_boundNoteId)
        return;
    const auto text = markdownController()->getMarkdown();
    // Typing a letter and deleting it within the delay ends here: the text equals the baseline
    // again and the scheduled save is dropped.
    if (text == m_baseline) {
        m_saveDebouncer.cancel();
        return;
    }
    m_saveDebouncer.call([this, id = note->id, title = note->title, text] { updateNote(id, title, text); });
}

void ProjectNotesController::flushPendingSave()
{
    // Reads the editor once more for an edit it has not reported. updateNote() moves the baseline
    // to the sent text, so a second flush finds nothing new.
    if (!m_boundNoteId.isEmpty())
        onEditorChanged();
    m_saveDebouncer.flush();
}

QCoro::Task<void> ProjectNotesController::updateNote(QString id, QString title, QString content)
{
    QPointer self(this);
    const PendingWrites::Guard underWay;
    if (id == m_boundNoteId)
        m_baseline = content; // a newer edit differs again and is scheduled anew
    if (!m_backend)
        co_return;
    const NoteEntry sent{id, title, content};
    m_savesInFlight.insert(id, sent);
    if (m_listings > 0)
        m_savesDuringListing.insert(id, sent);
    const bool accepted = co_await m_backend->update(id, title, content);
    if (!self)
        co_return;
    // A later save of this note may have replaced the entry during the wait; that one stays until
    // its own answer.
    if (m_savesInFlight.value(id).content == content)
        m_savesInFlight.remove(id);
    if (accepted) {
        for (qsizetype i = 0; i < notes.size(); ++i) {
            if (notes[i].id == id) {
                notes.mutate([&](QList<NoteEntry>& list) {
                    list[i].title = title;
                    list[i].content = content;
                });
                break;
            }
        }
    } else if (id == m_boundNoteId && m_baseline == content) {
        m_baseline.clear(); // not saved: the next change sends the text again
    }
    update({kUpdateId});
}

QCoro::Task<void> ProjectNotesController::reload()
{
    if (!m_backend)
        co_return;
    QPointer self(this);
    loading = true;
    flushPendingSave();
    // The flush above comes first so that its save is in this copy. Only the first of overlapping
    // listings copies; a later one would lose saves collected since and already answered.
    if (m_listings++ == 0)
        m_savesDuringListing = m_savesInFlight;
    try {
        auto loaded = co_await m_backend->list();
        if (!self)
            co_return;
        // Edits typed during the wait are sent while m_listings is still above zero, so they are
        // recorded too: if the server lists "A" and "B" was just sent, the note shows "B".
        flushPendingSave();
        for (auto& note : loaded) {
            if (const auto saved = m_savesDuringListing.constFind(note.id); saved != m_savesDuringListing.cend())
                note = *saved;
        }
        if (--m_listings == 0)
            m_savesDuringListing.clear();
        notes.assign(QList<NoteEntry>(loaded.begin(), loaded.end()));
        const int keep = currentIndex() >= 0 && currentIndex() < notes.size() ? currentIndex() : 0;
        // Unbound first: the same note may be current again, and a report raised while its text is
        // loaded must not count as an edit.
        m_boundNoteId.clear();
        currentIndex = keep;
        _initMarkdownControllers();
        update({kUpdateId});
    } catch (const std::exception& error) {
        qCWarning(lcNotes) << "Error loading notes: " << error.what();
        if (self && --m_listings == 0)
            m_savesDuringListing.clear();
    }
    if (self)
        loading = m_listings > 0; // an overlapping listing still to come keeps the spinner
}

QCoro::Task<void> ProjectNotesController::addNote()
{
    if (!m_backend)
        co_return;
    QPointer self(this);
    const auto created = co_await m_backend->add(QStringLiteral("新笔记"), QString());
    if (!self || !created)
        co_return;
    flushPendingSave();
    notes.append(*created);
    setCurrentNote(int(notes.size()) - 1);
}

QCoro::Task<void> ProjectNotesController::deleteNote(QString id)
{
    if (!m_backend)
        co_return;
    QPointer self(this);
    // Sent ahead of the delete, so that no save scheduled earlier goes out after the note is gone.
    flushPendingSave();
    const bool removed = co_await m_backend->remove(id);
    if (!self || !removed)
        co_return;
    notes.mutate(
        [&id](QList<NoteEntry>& list) { list.removeIf([&id](const NoteEntry& note) { return note.id == id; }); });
    // Deleting the last of three notes at index 2 gives index 1; deleting the middle one keeps
    // index 1, now the former third, so the editor is bound anew in either case.
    if (currentIndex() >= notes.size())
        currentIndex = int(notes.size()) - 1; // -1 when none are left
    _initMarkdownControllers();
    update({kUpdateId});
}

QCoro::Task<void> ProjectNotesController::export_(QString id)
{
    const auto note = currentNote();
    if (!note)
        co_return;
    Overlay& overlay = Overlay::instance();
    overlay.showLoading(QStringLiteral("正在导出..."));
    QString url;
    try {
        url = co_await NotesAPI::export_(id);
    } catch (const std::exception&) {
        // Shown by the HTTP client.
    }
    if (url.isEmpty()) {
        overlay.dismiss();
        overlay.showToast(QStringLiteral("获取下载地址失败"));
        co_return;
    }
    co_await download_save::saveDocx(url, download_save::docxExportName(note->title));
}

QCoro::Task<void> ProjectNotesController::createProjectMaterialByContent(QString content, int level)
{
    co_await knowledge_actions::createProjectMaterialByContent(projectId(), content, level);
}

ProjectNotesController* getNode()
{
    auto& registry = Registry::instance();
    if (auto* existing = registry.find<ProjectNotesController>())
        return existing;
    // The default backend is read only here, on first use: a later setDefaultBackend() does not
    // reach a controller already registered.
    return registry.put(std::make_unique<ProjectNotesController>(defaultBackend()), {.permanent = true});
}
