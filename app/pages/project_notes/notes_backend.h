// What the notes controller needs of the server's notes area: list, create, update and delete.
// The application wires it to the notes API at start-up; tests give their own.
#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One note as the notes controller keeps it.
struct NoteEntry {
    QString id;
    QString title;
    QString content;
};

class NotesBackend {
public:
    virtual ~NotesBackend() = default;
    // Throws on failure (the caller reports it).
    virtual QCoro::Task<std::vector<NoteEntry>> list() = 0;
    // The created note, or nothing when the server refused.
    virtual QCoro::Task<std::optional<NoteEntry>> add(const QString& title, const QString& content) = 0;
    // True when the server accepted; a refusal has been shown to the user.
    virtual QCoro::Task<bool> update(const QString& id, const QString& title, const QString& content) = 0;
    virtual QCoro::Task<bool> remove(const QString& id) = 0;
};
