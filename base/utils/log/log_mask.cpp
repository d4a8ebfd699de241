#include "utils/log/log_mask.h"

#include <QStringList>

namespace log_mask {
namespace {

const QList<QByteArray>& secretFields()
{
    static const QList<QByteArray> fields{"authorization", "token", "im_token", "imtoken", "chattoken", "password",
        "old_password", "new_password", "re_new_password", "x-amz-signature", "x-amz-credential", "policy",
        "signature"};
    return fields;
}

void maskInPlace(nlohmann::ordered_json& value, const QList<QByteArray>& extraKeys)
{
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (isSecretField(QByteArray::fromStdString(it.key()), extraKeys) && !it.value().is_null())
                it.value() = kMasked;
            else
                maskInPlace(it.value(), extraKeys);
        }
    } else if (value.is_array()) {
        for (auto& item : value)
            maskInPlace(item, extraKeys);
    }
}

} // namespace

bool isSecretField(const QByteArray& name, const QList<QByteArray>& extraKeys)
{
    const QByteArray lower = name.toLower();
    return secretFields().contains(lower) || extraKeys.contains(lower) || lower.contains("password");
}

bool isSecretHeader(const QByteArray& name)
{
    const QByteArray lower = name.toLower();
    return lower == "authorization" || lower == "token" || lower == "cookie";
}

QString headers(const HeaderList& list)
{
    QStringList parts;
    for (const auto& [name, value] : list)
        parts << QString::fromUtf8(name) + QStringLiteral(": ")
                + (isSecretHeader(name) ? QString::fromLatin1(kMasked) : QString::fromUtf8(value));
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

nlohmann::ordered_json json(const nlohmann::ordered_json& value, const QList<QByteArray>& extraKeys)
{
    nlohmann::ordered_json copy = value;
    maskInPlace(copy, extraKeys);
    return copy;
}

QList<QByteArray> extraKeysForPath(const QString& path)
{
    // The workflow keys, and the key of the user's AI-credit account.
    if (path.contains(QLatin1String("/workflow_key/")) || path.endsWith(QLatin1String("/user_one_api")))
        return {"key"};
    return {};
}

} // namespace log_mask
