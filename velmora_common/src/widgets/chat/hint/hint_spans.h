// The text of a notification line as spans, names highlighted: group events name their members
// (the signed-in user as StrRes.you), friend and private-chat events are fixed texts, a revoked
// message reads as its summary. Pure functions of the message and the signed-in user's id.
#pragma once

#include <QList>
#include <QString>

struct Message;

namespace velmora_common {

struct HintSpan {
    QString text;
    // Names are drawn in blue, everything else in grey.
    bool highlighted = false;

    friend bool operator==(const HintSpan&, const HintSpan&) = default;
};

// The spans of the line of a notification message; empty for a kind that draws nothing and for
// a notification whose detail or named members are missing.
QList<HintSpan> chatHintSpans(const Message& message, const QString& selfUserID);

// `text` cut at every literal occurrence of the names, earlier names winning where two match at
// the same place; each occurrence becomes the name's replacement, highlighted. Empty names match
// nothing.
QList<HintSpan> highlightLiterals(const QString& text, const QList<std::pair<QString, QString>>& namesAndReplacements);

} // namespace velmora_common
