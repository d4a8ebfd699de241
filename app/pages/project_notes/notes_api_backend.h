// The notes controller's backend in the application: the user's notes on the server, through
// NotesAPI. Made by getNode() unless a test installed its own.
#pragma once

#include "pages/project_notes/notes_backend.h"

class NotesApiBackend final : public NotesBackend {
public:
    QCoro::Task<std::vector<NoteEntry>> list() override;
    QCoro::Task<std::optional<NoteEntry>> add(const QString& title, const QString& content) override;
    QCoro::Task<bool> update(const QString& id, const QString& title, const QString& content) override;
    QCoro::Task<bool> remove(const QString& id) override;
};
