// A notes server in memory for the notes tests: serves a list and records the saves it receives.
#pragma once

#include "pages/project_notes/notes_backend.h"

#include <QCoroTimer>

struct Save {
    QString id, title, content;
};

// A notes server in memory that records the saves it receives.
class FakeNotes : public NotesBackend {
public:
    std::vector<NoteEntry> stored;
    std::vector<Save> saves;
    bool accept = true;
    int listDelayMs = 0; // how long the list takes to arrive

    QCoro::Task<std::vector<NoteEntry>> list() override
    {
        auto answer = stored; // as the server holds it when asked
        if (listDelayMs > 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(listDelayMs));
        co_return answer;
    }
    QCoro::Task<std::optional<NoteEntry>> add(const QString& title, const QString& content) override
    {
        stored.push_back({QString::number(stored.size() + 100), title, content});
        co_return stored.back();
    }
    QCoro::Task<bool> update(const QString& id, const QString& title, const QString& content) override
    {
        saves.push_back({id, title, content});
        co_return accept;
    }
    QCoro::Task<bool> remove(const QString& id) override
    {
        std::erase_if(stored, [&id](const NoteEntry& note) { return note.id == id; });
        co_return true;
    }
};
