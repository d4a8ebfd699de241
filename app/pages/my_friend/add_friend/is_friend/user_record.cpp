/*
 * Converts user records between route arguments and JSON, going through JSON text in both
 * directions, and reads single fields in a way that treats a missing key, a null and a non-object
 * record alike.
 */
#include "pages/my_friend/add_friend/is_friend/user_record.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

Json objectOfText(const QByteArray& text)
{
    // With exceptions off, malformed text yields a discarded value, which is no object and so ends
    // as {}, like an array would.
    const Json parsed = Json::parse(text.constBegin(), text.constEnd(), nullptr, false);
    return parsed.is_object() ? parsed : Json::object();
}

} // namespace

Json userRecordFromArgument(const QVariant& argument)
{
    if (argument.typeId() == QMetaType::QVariantMap)
        return objectOfText(
            QJsonDocument(QJsonObject::fromVariantMap(argument.toMap())).toJson(QJsonDocument::Compact));
    if (argument.typeId() == QMetaType::QString || argument.typeId() == QMetaType::QByteArray)
        return objectOfText(argument.toString().toUtf8());
    return Json::object();
}

QVariantMap userRecordToMap(const Json& record)
{
    // Invalid UTF-8 is replaced here; the default handler would throw.
    const QByteArray text = QByteArray::fromStdString(record.dump(-1, ' ', false, Json::error_handler_t::replace));
    return QJsonDocument::fromJson(text).object().toVariantMap();
}

bool userRecordHas(const Json& record, const char* key)
{
    return record.is_object() && record.contains(key) && !record.at(key).is_null();
}

QString userRecordText(const Json& record, const char* key)
{
    if (!userRecordHas(record, key))
        return {};
    const Json& value = record.at(key);
    // Other types are written as JSON: 42 becomes "42", true becomes "true".
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString::fromStdString(value.dump());
}

QString userRecordId(const Json& record)
{
    return userRecordText(record, userRecordHas(record, "id") ? "id" : "userID");
}
