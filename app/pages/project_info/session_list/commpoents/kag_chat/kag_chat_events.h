// The question answering's records and what each event of a streamed answer does to them: pure
// functions over (assistant record, flags, event), so that the dialog only draws the result.
#pragma once

#include "utils/json.h"
#include <QString>
#include <optional>

namespace kag_chat {

// The exchange's flags: the input is refused while `busy`; the waiting row shows while `thinking`.
struct Flags {
    bool busy = false;
    bool thinking = false;
};

// What the dialog does besides redrawing the record.
struct EventEffect {
    bool scroll = false; // a scroll request (unless the user scrolled)
    QString toast; // a 2 s toast in the window's centre; none when empty
};

// The records of one question: the question as typed ("--" shows as "模板分析") and the answer
// placeholder "思考中"; both name the file after the input.
Json userRecord(const QString& input);
Json assistantRecord(const QString& input);
// The question's body: "projectId", "instruction" (the input trimmed), "kg_project_uuid".
Json requestBody(const QString& baseId, const QString& input, const QString& baseUuid);

// Applies one event ({"event", "data"}) of the answer to its assistant record and the flags.
EventEffect applyEvent(Json& record, Flags& flags, const Json& event);
// The body ended: steps still running (and a file still being made) never finished and failed;
// the flags are cleared. An answer still "思考中" never came (the body closed before its end): it
// fails as a broken body does ("流错误：…"); false then.
bool endExchange(Json& record, Flags& flags);
// The request failed ("流请求失败：") or its body broke ("流错误："): the record shows `text` as an
// error and the flags are cleared.
void failExchange(Json& record, Flags& flags, const QString& text);

// The steps of a `resultMessage` JSON text, or nothing when it holds no `nodes` list.
std::optional<Json> nodesOf(const Json& resultMessage);

} // namespace kag_chat
