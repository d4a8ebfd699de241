// The spreadsheet assistant's management password. Only a salted PBKDF2 hash is configured, in the
// environment variable TAVRIX_MANAGEMENT_PASSWORD_HASH as "pbkdf2-sha256$<iterations>$<salt>$<hash>"
// (salt and hash in Base64); a typed password is derived the same way and compared in constant
// time. Without a (well-formed) hash no text matches.
#pragma once

#include <QByteArray>
#include <QString>

namespace management_password {

inline constexpr char kHashVariable[] = "TAVRIX_MANAGEMENT_PASSWORD_HASH";

// Whether `typed` is the password `encodedHash` describes.
bool matches(const QString& typed, const QByteArray& encodedHash);
// The same against the configured hash.
bool matchesConfigured(const QString& typed);
// The encoded hash of `password` (to provision one; tests).
QByteArray encode(const QString& password, const QByteArray& salt, int iterations);

} // namespace management_password
