// Masks what must not reach the log: credentials (secret header values and secret fields become
// "***", names stay) and personal data (mobile numbers and e-mail addresses keep their last four
// characters). Outside text is also cut short and kept on one line. The one masking of the process:
// the HTTP clients, the socket, the upload and the IM side all log through it.
#pragma once

#include "utils/json.h"
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

namespace log_mask {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

inline constexpr const char* kMasked = "***";
// At most this many characters of one body or frame reach the log.
inline constexpr qsizetype kMaxLoggedChars = 2048;

bool isSecretHeader(const QByteArray& name);
// A JSON field or query item whose value is a credential.
bool isSecretField(const QByteArray& name, const QList<QByteArray>& extraKeys = {});
// A JSON field whose value is personal (a phone number, an e-mail address, the sign-in account).
bool isPersonalField(const QByteArray& name);
// "***" and the value's last four characters ("***5678"); a short value is masked whole.
QString personal(const QString& value);

// "{name: value, ...}" with secret values masked.
QString headers(const HeaderList& headers);

// A copy of `value` with every secret field masked and personal values hidden but their last
// four characters, at any depth up to the outside-JSON limit; anything deeper is left out.
// `extraKeys` adds names that are secret only on some paths (the workflow key's "key").
Json json(const Json& value, const QList<QByteArray>& extraKeys = {});

// `value` masked and printed for the log, cut after kMaxLoggedChars.
QString jsonText(const Json& value, const QList<QByteArray>& extraKeys = {});

// Outside text (an answer body, a socket frame, a storage answer) for the log: masked JSON when
// it is JSON, else the text with secret "name=value" pairs, phone numbers and e-mail addresses
// masked; cut after kMaxLoggedChars, with line breaks and other control characters escaped so
// that it cannot forge log lines.
QString text(QByteArrayView body, const QList<QByteArray>& extraKeys = {});

// A log entry as written: every control character escaped but line feeds and tabs, which the
// log's own entries of several lines use. Outside text must not bring line feeds: it goes through
// text() (or jsonText()) before it joins an entry.
QString entry(const QString& message);

// The fields that are secret only in the requests and answers of `path`.
QList<QByteArray> extraKeysForPath(const QString& path);

} // namespace log_mask
