#include "pages/project_info/session_list/menu/management_password.h"

#include <QCryptographicHash>
#include <QList>
#include <QPasswordDigestor>
#include <QtGlobal>

namespace {

constexpr int kPasswordHashBytes = 32;
constexpr int kPasswordMaxIterations = 10'000'000;

QByteArray derivePasswordKey(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, password.toUtf8(), salt, iterations, kPasswordHashBytes);
}

// Compares without leaving early, so the time does not tell how much of the hash matched.
bool equalInConstantTime(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

namespace management_password {

QByteArray encode(const QString& password, const QByteArray& salt, int iterations)
{
    return "pbkdf2-sha256$" + QByteArray::number(iterations) + '$' + salt.toBase64() + '$'
        + derivePasswordKey(password, salt, iterations).toBase64();
}

bool matches(const QString& typed, const QByteArray& encodedHash)
{
    const QList<QByteArray> parts = encodedHash.trimmed().split('$');
    if (parts.size() != 4 || parts[0] != "pbkdf2-sha256")
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    const auto salt = QByteArray::fromBase64Encoding(parts[2], QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3], QByteArray::AbortOnBase64DecodingErrors);
    if (!ok || iterations < 1 || iterations > kPasswordMaxIterations || !salt || salt.decoded.isEmpty() || !hash
        || hash.decoded.size() != kPasswordHashBytes)
        return false;
    return equalInConstantTime(derivePasswordKey(typed, salt.decoded, iterations), hash.decoded);
}

bool matchesConfigured(const QString& typed)
{
    return matches(typed, qgetenv(kHashVariable));
}

} // namespace management_password
