// One of the user's notes, as NotesAPI gives it and the notes page lists it. A plain value.
#pragma once

#include "utils/json.h"
#include <QString>

struct Note {
    QString id; // the note's id on the server
    QString title;
    QString content; // Markdown

    // Takes "id", "title" and "content", each of which must be a text (JsonReadError otherwise).
    static Note fromJson(const Json& json);

    // The same note (same id) with a new title and body.
    Note copyWith(const QString& newTitle, const QString& newContent) const { return {id, newTitle, newContent}; }

    bool operator==(const Note&) const = default;
};
