#include "services/notes_api.h"

#include "services/api_kinds.h"
#include "utils/json_qt.h"

using Json = nlohmann::ordered_json;

QCoro::Task<std::optional<Note>> NotesAPI::create()
{
    Json body{{"title", "新笔记"}, {"content", ""}};
    const auto answer = co_await api::run(api::post(QStringLiteral("/app/note/add"), std::move(body)));
    if (!answer || !answer->ok)
        co_return std::nullopt;
    co_return api_kind::read<Note>(answer->data());
}

QCoro::Task<QList<Note>> NotesAPI::list()
{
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
    return api::flag(api::post(QStringLiteral("/app/note/delete"), Json{{"id", Json::array({Json(id)})}}));
}

QCoro::Task<QString> NotesAPI::export_(QString id)
{
    return api_kind::text(api::get(QStringLiteral("/app/note/export"), Json{{"id", id}}), "/data/url");
}
