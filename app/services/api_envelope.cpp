/*
 * Decides once whether an answer succeeded, then looks values up in it by path with rising
 * strictness. at() gives null for a value that is not there, find() also rejects a path through a
 * non-object, and typedAt() adds a type check to find(). Their results point into the envelope or
 * to a static null, so the envelope must outlive them.
 */
#include "services/api_envelope.h"

#include "utils/json_fields.h"

#include <QByteArray>
#include <QList>

namespace api {

Envelope Envelope::of(Json body)
{
    // contains() comes first because operator[] on this non-const body would insert a missing
    // "code".
    const bool ok = body.is_object() && body.contains("code") && body["code"].is_number() && body["code"] == 0;
    return {std::move(body), ok};
}

const Json& Envelope::data() const
{
    static const Json null;
    if (!body.is_object())
        return null;
    const auto it = body.find("data");
    return it == body.end() ? null : *it;
}

const Json& at(const Envelope& envelope, const std::string& pointer)
{
    static const Json null;
    const Json::json_pointer path(pointer);
    return envelope.body.contains(path) ? envelope.body.at(path) : null;
}

const Json* find(const Envelope& envelope, const std::string& pointer)
{
    const Json* current = &envelope.body;
    std::string path;
    // "/data/list" splits into "", "data" and "list", and mid(1) drops the empty first part.
    for (const QByteArray& token : QByteArray::fromStdString(pointer).split('/').mid(1)) {
        if (current->is_null())
            return nullptr;
        if (!current->is_object())
            throw JsonReadError::wrongType(path, "对象", *current);
        path += '/' + token.toStdString();
        const auto found = current->find(token.toStdString());
        if (found == current->end())
            return nullptr;
        current = &*found;
    }
    return current->is_null() ? nullptr : current;
}

const Json& typedAt(const Envelope& envelope, const std::string& pointer, const Json& like)
{
    static const Json null;
    const Json* value = find(envelope, pointer);
    // Exact types are compared: a parsed 5 is unsigned and does not match a `like` made from an
    // int.
    if (!value || value->type() != like.type())
        throw JsonReadError::wrongType(pointer, like.type_name(), value ? *value : null);
    return *value;
}

} // namespace api
