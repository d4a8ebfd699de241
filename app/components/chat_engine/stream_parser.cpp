/*
 * Turns the events of a reply into mutations, effects and view indices, and changes no message
 * itself. Streamed bytes enter through applyChunk, which decodes them, splits them into blocks and
 * hands each parsed block to applyNamedEvent; a socket event enters through applyEvent and reaches
 * the same function. The state goes in by value and comes back in the result, so the caller must
 * pass the returned state to the next call. finishBody comes last and decides whether a streamed
 * body was complete.
 */
#include "components/chat_engine/stream_parser.h"

#include "utils/json_fields.h"
#include "utils/stream/stream_end.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace chat_stream {

namespace {

constexpr std::string_view kStreamDataMarker = "data: ";
constexpr std::string_view kTemplateQuestionInput = "--";
constexpr std::string_view kTemplateQuestionShown = "模板分析";

// A server id (any JSON value) as text: a text stays, a number is written out, null is empty.
std::string streamIdText(const Json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_null())
        return {};
    return value.dump();
}

// Gives a shared null when the object or key is absent, so calls can be chained without checks.
// Otherwise the reference points into the passed object, which must outlive it.
const Json& streamMember(const Json& object, const char* key)
{
    static const Json none;
    if (!object.is_object())
        return none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

std::string streamText(const Json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_null())
        return {};
    return value.dump();
}

// id, path, level_ids (and on the socket answer_type and the list keys, ex for questions) of a
// "message" event.
Json messageFields(const Json& event, const StreamState& state, bool question)
{
    Json fields = Json::object();
    const PieceMode mode = state.pieceMode;
    // On the socket an answer gets answer_type, and a question only when questionTakesAnswerType
    // is set; an absent or non-integer value becomes 0.
    if (mode == PieceMode::Replace && (!question || state.questionTakesAnswerType)) {
        const Json& type = streamMember(event, "answer_type");
        fields["answer_type"] = type.is_number_integer() ? type.get<qint64>() : 0;
    }
    fields["id"] = streamIdText(streamMember(event, "id"));
    if (question)
        fields["ex"] = streamText(streamMember(event, "ex"));
    fields["path"] = streamText(streamMember(event, "path"));
    fields["level_ids"] = streamText(streamMember(event, "level_ids"));
    if (mode == PieceMode::Replace)
        for (const std::string& key : state.listKeys) {
            const Json& value = streamMember(event, key.c_str());
            fields[key] = value.is_null() ? Json::array() : value;
        }
    return fields;
}

// Drops negative indices: with the answer at 0, the question's index would be -1.
void noteRebuildIndex(std::vector<int>& rebuild, int index)
{
    if (index >= 0 && std::find(rebuild.begin(), rebuild.end(), index) == rebuild.end())
        rebuild.push_back(index);
}

void applyQuestion(ChunkResult& out, const Json& event)
{
    if (out.state.userMessageFillsAnswer) {
        const Json& record = streamMember(streamMember(event, "data"), "data");
        if (!record.is_object())
            return; // nothing to apply: the block is skipped alone
        out.mutations.emplace_back(EndAnswer{record});
        noteRebuildIndex(out.rebuild, out.state.answerIndex);
        return;
    }
    Json data = streamMember(event, "data");
    if (!data.is_object())
        data = Json::object();
    if (streamMember(data, "content") == Json(kTemplateQuestionInput))
        data["content"] = kTemplateQuestionShown;
    out.mutations.emplace_back(SetQuestion{std::move(data), messageFields(event, out.state, true)});
    noteRebuildIndex(out.rebuild, out.state.answerIndex - 1);
}

void applyAnswerPiece(ChunkResult& out, const Json& event)
{
    StreamState& state = out.state;
    Json data = streamMember(event, "data");
    if (!data.is_object())
        data = Json::object();
    SetAnswer piece;
    // A streamed piece ends the waiting even when its text is empty. A socket piece with content
    // "" leaves the placeholder and the waiting state, and the first non-empty one clears both.
    if (state.pieceMode == PieceMode::Append) {
        piece.clearPlaceholder = state.waiting;
        state.waiting = false;
        piece.join = true;
        piece.restoreThink = state.thought;
    } else {
        const Json& text = streamMember(data, "content");
        const bool nonEmpty = text.is_string() ? !text.get_ref<const std::string&>().empty() : !text.is_null();
        piece.clearPlaceholder = state.waiting && nonEmpty;
        if (piece.clearPlaceholder)
            state.waiting = false;
    }
    // Copied before pieceEmptiesKey blanks its key below, so the code tab receives the piece as it
    // arrived.
    if (streamMember(data, "type") == "code")
        out.effects.openCode.push_back(data);
    if (!state.pieceEmptiesKey.empty())
        data[state.pieceEmptiesKey] = "";
    piece.fields = messageFields(event, state, false);
    piece.data = std::move(data);
    out.mutations.emplace_back(std::move(piece));
    noteRebuildIndex(out.rebuild, state.answerIndex);
}

void applyFather(ChunkResult& out, const Json& event)
{
    if (out.state.waiting)
        out.state.endSeen = true; // no answer will come: it fails ("未得到程序响应")
    out.mutations.emplace_back(FailUnanswered{});
    noteRebuildIndex(out.rebuild, out.state.answerIndex);
    if (!out.state.fatherUpdatesParent)
        return;
    const Json& logIndex = streamMember(event, "log_index");
    // A streamed reply with a known sendIndex ignores log_index. With sendIndex 4 the parent is
    // message 3; with 0 it is -1 and no level_ids are set.
    const bool ownIndex = out.state.sendIndex >= 0 && out.state.pieceMode == PieceMode::Append;
    if (!ownIndex && (!logIndex.is_number_integer() || logIndex.get<qint64>() == -1))
        return;
    const qint64 parent = (ownIndex ? qint64(out.state.sendIndex) : logIndex.get<qint64>()) - 1;
    if (parent < 0 || parent > std::numeric_limits<int>::max())
        return; // outside any list: ignored
    out.mutations.emplace_back(SetLevelIds{int(parent), streamText(streamMember(event, "level_ids"))});
    noteRebuildIndex(out.rebuild, int(parent));
}

// Only "error" sets ended; events after an "end" are still applied.
void applyNamedEvent(ChunkResult& out, const Json& event)
{
    StreamState& state = out.state;
    const std::string name = streamText(streamMember(event, "event"));
    const Json& data = streamMember(event, "data");
    const bool socket = state.pieceMode == PieceMode::Replace;
    if (name == "think") {
        // The socket nests the text under data.think, while a streamed event carries it as data
        // itself.
        const std::string text = socket ? streamText(streamMember(data, "think")) : streamText(data);
        out.mutations.emplace_back(AppendThink{text, socket && state.thinkReplaces});
        // Once set, thought stays set, so later streamed pieces ask for the thinking text to be
        // restored.
        if (!socket)
            state.thought = state.thought || !text.empty();
        noteRebuildIndex(out.rebuild, state.answerIndex);
    } else if (name == "message") {
        if (streamMember(event, "role") == "user")
            applyQuestion(out, event);
        else
            applyAnswerPiece(out, event);
    } else if (name == "end") {
        state.endSeen = true;
        out.mutations.emplace_back(EndAnswer{data.is_object() ? data : Json::object()});
        noteRebuildIndex(out.rebuild, state.answerIndex);
        if (socket) {
            state.waiting = false;
            out.effects.replyEnded = true;
        }
    } else if (name == "father") {
        applyFather(out, event);
    } else if (name == "error") {
        std::string text = "错误信息：" + streamText(data);
        state.ended = true;
        out.effects.errorEvents.push_back(text);
        out.mutations.emplace_back(FailAnswer{std::move(text), state.errorSetsType});
        noteRebuildIndex(out.rebuild, state.answerIndex);
        if (socket) {
            state.waiting = false;
            out.effects.replyEnded = true;
            return; // the socket's error ends its handling without the refresh and scroll
        }
    } else {
        out.effects.unknownEvents.push_back(name);
    }
    // Unknown events count too, and so does a user message that had nothing to apply.
    ++out.effects.refreshes;
}

// The JSON object after the last "data: " of a block (the whole block without one).
std::optional<Json> streamBlockEvent(std::string_view block)
{
    const size_t at = block.rfind(kStreamDataMarker);
    if (at != std::string_view::npos)
        block.remove_prefix(at + kStreamDataMarker.size());
    auto value = tryParseOutsideJson(block);
    if (!value || !value->is_object())
        return std::nullopt;
    return value;
}

// The mutations gathered so far stay ahead of the failure, so the error text is applied last.
ChunkResult failStream(ChunkResult out, std::string text)
{
    out.state.broken = true;
    out.state.waiting = false;
    out.mutations.emplace_back(FailAnswer{std::move(text)});
    noteRebuildIndex(out.rebuild, out.state.answerIndex);
    ++out.effects.refreshes;
    return out;
}

const std::string_view kStreamNotUtf8Reason = "回答内容不是有效的 UTF-8 文本";

} // namespace

std::string streamErrorText(std::string_view reason)
{
    return "流错误：" + std::string(reason);
}

std::string requestFailedText(std::string_view reason)
{
    return "流请求失败：" + std::string(reason);
}

// Bypasses the decoder and the block splitter, whose state returns as it came.
ChunkResult applyEvent(StreamState state, const Json& event)
{
    ChunkResult out{std::move(state), {}, {}, {}};
    if (!out.state.ended)
        applyNamedEvent(out, event);
    return out;
}

ChunkResult applyChunk(StreamState state, std::string_view chunk)
{
    ChunkResult out{std::move(state), {}, {}, {}};
    if (out.state.broken)
        return out;
    std::string text;
    const bool valid = out.state.decoder.decode(chunk, text);
    // Blocks are applied before validity is looked at, so those completed by the decoded text come
    // ahead of the failure. A block cut between two chunks waits in the state: with "data: {…}\n"
    // in one chunk and "\n" in the next, it is applied on the second call.
    out.state.blocks.feed(text, [&](std::string_view block) {
        // The splitter still consumes the blocks after an "error" event, but they are dropped
        // here.
        if (out.state.ended)
            return;
        if (auto event = streamBlockEvent(block))
            applyNamedEvent(out, *event);
    });
    if (!valid)
        return failStream(std::move(out), streamErrorText(kStreamNotUtf8Reason));
    return out;
}

ChunkResult finishBody(StreamState state)
{
    ChunkResult out{std::move(state), {}, {}, {}};
    if (out.state.broken)
        return out;
    // Fails when the body stopped inside a character, for example after two bytes of a three-byte
    // one.
    if (!out.state.decoder.finish())
        return failStream(std::move(out), streamErrorText(kStreamNotUtf8Reason));
    // No mutation is made for a cut body; the caller learns of it through bodyCut. A "father"
    // before any piece has set endSeen and so reports no cut, while after a piece an "end" or
    // "error" is needed as well.
    if (!out.state.ended && !out.state.endSeen)
        out.effects.bodyCut = streamErrorText(stream_end::kClosedEarly);
    return out;
}

} // namespace chat_stream
