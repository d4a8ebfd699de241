// Masks credentials before anything reaches the log: secret header values and secret fields of
// JSON bodies become "***", names stay. Used by the HTTP client's request and answer logs.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <nlohmann/json.hpp>

namespace log_mask {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

inline constexpr const char* kMasked = "***";

bool isSecretHeader(const QByteArray& name);
// A JSON field or query item whose value is a credential.
bool isSecretField(const QByteArray& name, const QList<QByteArray>& extraKeys = {});

// "{name: value, ...}" with secret values masked.
QString headers(const HeaderList& headers);

// A copy of `value` with every secret field masked, at any depth. `extraKeys` adds names that are
// secret only on some paths (the workflow key's "key", for instance).
nlohmann::ordered_json json(const nlohmann::ordered_json& value, const QList<QByteArray>& extraKeys = {});

// The fields that are secret only in the answers of `path`.
QList<QByteArray> extraKeysForPath(const QString& path);

} // namespace log_mask
