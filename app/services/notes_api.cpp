/*
 * Builds the small request bodies for the user's notes itself, so callers pass plain texts, and
 * reads the replies into notes, a flag or an address. A note's id comes from create or list and is
 * what the other three operations need.
 */
#include "services/notes_api.h"

#include "services/api_results.h"
#include "utils/json_qt.h"

QCoro::Task<std::optional<Note>> NotesAPI::create()
{
    return api::answer<std::optional<Note>>(
        api::post(QStringLiteral("/app/note/add"), Json{{"title", "新笔记"}, {"content", ""}}), std::nullopt,
        [](const api::Envelope& answer) { return Note::fromJson(answer.data()); });
}

QCoro::Task<QList<Note>> NotesAPI::list()
{
    // Page and size are fixed, so with 130 notes the last 30 of the server's order are not in the
    // result.
    return api::list<Note>(
        api::get(QStringLiteral("/app/note/list"), Json{{"page", 1}, {"page_size", 100}}), "/data/list");
}

QCoro::Task<bool> NotesAPI::update(QString id, QString title, QString content)
{
    return api::flag(
        api::post(QStringLiteral("/app/note/update"), Json{{"id", id}, {"title", title}, {"content", content}}));
}

QCoro::Task<bool> NotesAPI::delete_(QString id)
{
    // The endpoint takes a list of ids, so even a single one is wrapped: "42" is sent as {"id":
    // ["42"]}.
    return api::flag(api::post(QStringLiteral("/app/note/delete"), Json{{"id", Json::array({Json(id)})}}));
}

QCoro::Task<QString> NotesAPI::export_(QString id)
{
    return api::text(api::get(QStringLiteral("/app/note/export"), Json{{"id", id}}), "/data/url");
}
