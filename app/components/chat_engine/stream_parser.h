// The reply applier of the chat engine: pure functions from the reader's state and one piece of a
// reply (a chunk of a streamed body, or one socket event) to the new state, the changes to make to
// the reply's question and answer, and the message indices whose views must be rebuilt. No Qt
// objects and no I/O, so a body gives the same messages however the network cut it.
#pragma once

#include "utils/stream/text_splitter.h"
#include "utils/stream/utf8_stream_decoder.h"

#include "utils/json.h"
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace chat_stream {

// The placeholder of an answer that has not received a piece yet.
inline constexpr std::string_view kThinkingText = "思考中";

// How an answer piece changes the answer: a streamed piece carries only the new text, which is
// appended; a socket piece carries the whole answer so far, which replaces it.
enum class PieceMode { Append, Replace };

// Everything a reply's reader keeps between two pieces.
struct StreamState {
    PieceMode pieceMode = PieceMode::Append;
    int answerIndex = 1; // the answer's place in the list; the question stands before it
    bool waiting = true; // no answer piece has arrived yet
    bool thought = false; // "think" events brought text (it stays through each streamed piece)
    Utf8StreamDecoder decoder; // bytes of a character cut by the network wait here
    TextSplitter blocks{"\n\n"}; // the unfinished block waits here
    bool broken = false; // the body was not UTF-8: nothing more is read
    bool ended = false; // an "error" event ended the reply: later pieces are dropped
    bool endSeen = false; // the server ended the answer ("end", or "father" before any piece)
    // Rules that differ between the chat panels (ChatEngineConfig).
    bool errorSetsType = true; // an "error" event marks the answer's content.type "error"
    bool fatherUpdatesParent = false; // "father" gives its level_ids to messages[index - 1]
    int sendIndex = -1; // the regenerated or edited message's index; else "father" reads log_index
    bool userMessageFillsAnswer = false; // a user "message" replaces the answer's content by data.data
    std::string pieceEmptiesKey; // set to "" in each answer piece's content (a file still being made)
    bool thinkReplaces = false; // a socket "think" replaces the thinking text instead of growing it
    bool questionTakesAnswerType = true; // a socket user "message" gives the question its answer_type
    std::vector<std::string> listKeys; // copied from a socket "message" into both messages ([] when absent)
};

// The changes, applied in order to the reply's question and answer (MessageStore::apply).
struct AppendThink { // the answer's content.think grows (or is replaced)
    std::string text;
    bool replace = false;
};
struct SetQuestion { // "message" of the user: the question takes the server's record
    Json data; // the new content ("--" already shown as "模板分析")
    Json fields; // id (as text), ex, path, level_ids and, on the socket, answer_type
};
struct SetAnswer { // one answer piece
    Json data; // the piece's content object
    Json fields; // id (as text), path, level_ids and, on the socket, answer_type
    bool clearPlaceholder = false; // the first piece removes "思考中"
    bool join = false; // append data.content to the text so far (streamed pieces)
    bool restoreThink = false; // the content's thinking text stays (streamed pieces)
};
struct EndAnswer { // the answer's content replaced whole (the final answer object)
    Json data;
};
struct FailUnanswered { // "father": an answer still showing "思考中" failed
};
struct SetLevelIds { // "father" on the socket: the parent of a regenerated or edited message
    int index = -1;
    std::string levelIds;
};
struct FailAnswer { // the answer's text becomes `text`, marked as an error unless told otherwise
    std::string text;
    bool markError = true;
};
using Mutation = std::variant<AppendThink, SetQuestion, SetAnswer, EndAnswer, FailUnanswered, SetLevelIds, FailAnswer>;

// What the engine does besides changing the messages.
struct Effects {
    std::vector<Json> openCode; // answer pieces of type "code": shown in the preview's code tab
    bool replyEnded = false; // a socket "end" or "error": the busy flags drop, the preview reloads
    std::vector<std::string> unknownEvents; // logged at debug level
    std::vector<std::string> errorEvents; // the texts of "error" events, as the answer shows them
    int refreshes = 0; // events after which the page refreshes and follows the end (not socket errors)
    std::string bodyCut; // the body closed before its "end": the answer is cut for this reason
};

struct ChunkResult {
    StreamState state;
    std::vector<Mutation> mutations;
    std::vector<int> rebuild; // message indices whose views changed, in order, without repeats
    Effects effects;
};

// Feeds one chunk of a streamed body: completes the blocks it ends and applies each one alone. A
// block that is no JSON object is skipped; an "error" block ends the reply (the blocks after it
// are dropped, however the body was cut). Malformed UTF-8 makes the answer "流错误：…" and stops
// the reading.
ChunkResult applyChunk(StreamState state, std::string_view chunk);
// The body has ended: a character left unfinished is a stream error; a body that closed before the
// server ended the answer ("end", "error", or "father" before any piece) cut it (`effects.bodyCut`).
ChunkResult finishBody(StreamState state);
// Applies one event (a parsed block, or the event of a socket frame) by its "event" name; nothing
// after an "error".
ChunkResult applyEvent(StreamState state, const Json& event);

// The text of a stream error, a failed request and a refused socket request.
std::string streamErrorText(std::string_view reason);
std::string requestFailedText(std::string_view reason);

} // namespace chat_stream
