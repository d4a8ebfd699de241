// The mention syntax of message text: "@" + a user id + one whitespace character mentions a
// user, "@AtAllTag " everyone. `buildSpans` cuts a raw text into plain pieces and mention pieces
// that show "@" + name + " " and keep their raw token; the input field deletes a mention whole.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace velmora_common {

// The bracket codes of the chat views (only their keys are used): "[]".
const QStringList& bracketCodes();
// The bracket codes as one pattern (each escaped, joined with "|").
QString bracketCodePattern();

struct AtSpan {
    // What the field shows.
    QString shown;
    // What the piece stands for in the raw text (equal to `shown` for a plain piece).
    QString raw;
    // Where the piece starts in the raw text.
    qsizetype offset = 0;
    // A mention: drawn in the mention style and deleted whole.
    bool mention = false;

    friend bool operator==(const AtSpan&, const AtSpan&) = default;
};

// The pieces of `text`, in order. A mention of an id `atNameMap` lacks stays plain, and so does
// "@" and digits without the whitespace after them.
QList<AtSpan> buildSpans(const QString& text, const QHash<QString, QString>& atNameMap);

} // namespace velmora_common
