#include "pages/project_notes/notes_api_backend.h"

#include "global.h"
#include "services/notes_api.h"

// Not asked without a login (the notes host starts before the sign-in; the answer could only be
// 401): the panel lists the notes again each time it opens.
QCoro::Task<std::vector<NoteEntry>> NotesApiBackend::list()
{
    if (!Global::token || Global::token->token.value_or(QString()).isEmpty())
        co_return {};
    const QList<Note> notes = co_await NotesAPI::list();
    std::vector<NoteEntry> entries;
    entries.reserve(notes.size());
    for (const Note& note : notes)
        entries.push_back({note.id, note.title, note.content});
    co_return entries;
}

// The server names a new note itself ("新笔记", empty); another title or a text is saved after.
QCoro::Task<std::optional<NoteEntry>> NotesApiBackend::add(const QString& title, const QString& content)
{
    const std::optional<Note> created = co_await NotesAPI::create();
    if (!created)
        co_return std::nullopt;
    NoteEntry entry{created->id, created->title, created->content};
    if ((entry.title != title || entry.content != content) && co_await NotesAPI::update(entry.id, title, content)) {
        entry.title = title;
        entry.content = content;
    }
    co_return entry;
}

QCoro::Task<bool> NotesApiBackend::update(const QString& id, const QString& title, const QString& content)
{
    return NotesAPI::update(id, title, content);
}

QCoro::Task<bool> NotesApiBackend::remove(const QString& id)
{
    return NotesAPI::delete_(id);
}
