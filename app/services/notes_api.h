// The user's notes on the application server: create, list, update, delete, export. Stateless;
// no busy indicator (the notes page shows its own while exporting). On a failure envelope each
// shows "msg" and gives its fallback; a failed request ends it with ErrorEntity.
#pragma once

#include "model/note.h"

#include <QCoroTask>
#include <QList>
#include <optional>

class NotesAPI {
public:
    // A new note titled "新笔记" with an empty body; nothing on failure.
    static QCoro::Task<std::optional<Note>> create();
    // The first page of 100 notes, in the server's order.
    static QCoro::Task<QList<Note>> list();
    // Sends the full title and body.
    static QCoro::Task<bool> update(QString id, QString title, QString content);
    // Sends {"id": [id]} (`delete` is a keyword).
    static QCoro::Task<bool> delete_(QString id);
    // The address of the note as a Word document; the empty text on failure (`export` is a keyword).
    static QCoro::Task<QString> export_(QString id);
};
