// A user record handed to the user card and the friend request page, in one of two shapes: a user
// of the application server's phone search ("id", "nickname", "avatar", "mobile") or an IM friend
// record ("userID", "nickname", "faceURL", ...). It arrives as a map or as JSON text.
#pragma once

#include "utils/json.h"
#include <QVariant>

// The record of a route argument: a map, or JSON text of an object; an empty object otherwise.
Json userRecordFromArgument(const QVariant& argument);
QVariantMap userRecordToMap(const Json& record);

// The value under `key` as text: a text as it stands, a number written out; "" when absent.
QString userRecordText(const Json& record, const char* key);
bool userRecordHas(const Json& record, const char* key);
// The user's id: "id" when the record has one, else "userID", as text.
QString userRecordId(const Json& record);
