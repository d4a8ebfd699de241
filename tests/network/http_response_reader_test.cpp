// The HTTP answer reader on a table of answers, each fed whole and cut into every piece size from
// one byte up: the same status, body, framing verdict and bytes used, however the bytes arrive.
#include "utils/http/http_response_reader.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    QByteArray bytes;
    bool closeAfter; // the connection ends after the bytes
    HttpResponseReader::State state;
    int status;
    QByteArray body;
    bool keepAlive;
    qsizetype used; // bytes of the answer (-1: all)
};

struct Outcome {
    HttpResponseReader::State state;
    int status;
    QByteArray body;
    bool keepAlive;
    qsizetype used;
};

// Feeds the case's bytes to a new reader in slices of pieceSize and sums what each feed call
// reports as used. The body gathers across calls in one buffer, so a piece may end inside the
// status line, a header, a chunk size or the body.
Outcome readInPieces(const Case& c, qsizetype pieceSize)
{
    HttpResponseReader reader;
    QByteArray body;
    qsizetype used = 0;
    for (qsizetype at = 0; at < c.bytes.size(); at += pieceSize) {
        // The last slice is cut to what remains, because sliced requires a range inside the array.
        const QByteArrayView piece = QByteArrayView(c.bytes).sliced(at, std::min(pieceSize, c.bytes.size() - at));
        used += reader.feed(piece, body);
        // Nothing more is offered once the reader has settled. For "hiNEXT" in pieces of one byte
        // the loop ends after byte 40; fed whole, the reader itself has to stop at 40 of 44.
        if (reader.state() == HttpResponseReader::State::Done || reader.state() == HttpResponseReader::State::Failed)
            break;
    }
    // Told only after the last piece. For the empty answer the loop body does not run, so this is
    // the reader's one event.
    if (c.closeAfter)
        reader.endOfConnection();
    return {reader.state(), reader.status(), body, reader.keepAlive(), used};
}

using State = HttpResponseReader::State;

// The value alone is as long as the head limit, so the whole head exceeds it whatever the limit
// is. It must stay above kCases, which copies it during start-up initialisation in order of
// definition.
const QByteArray kLongHeader = "X-Long: " + QByteArray(HttpResponseReader::kMaxHeadBytes, 'h') + "\r\n";

// Failed rows are checked for state and body only; their other columns are not compared. In the
// chunked row, size 3 gives "abc" and size A, hexadecimal for 10, gives the ten digits: 13 body
// bytes, with the extension and trailer left out. The huge length has 20 digits, more than a
// signed 64-bit number holds.
const Case kCases[] = {
    {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, State::Done, 200, "hello", true, -1},
    {"bytesAfterTheAnswerAreNotItsOwn", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhiNEXT", false, State::Done, 200,
        "hi", true, 40},
    {"chunkedWithExtensionsAndTrailers",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;x=y\r\nabc\r\nA\r\n0123456789\r\n0\r\nT: 1\r\n\r\n",
        false, State::Done, 200, "abc0123456789", true, -1},
    {"chunkedWinsOverLength",
        "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nTransfer-Encoding: gzip, chunked\r\n\r\n1\r\nz\r\n0\r\n\r\n", false,
        State::Done, 200, "z", true, -1},
    {"bareLineFeeds", "HTTP/1.1 201 Created\nContent-Length: 2\n\nok", false, State::Done, 201, "ok", true, -1},
    {"untilTheConnectionEnds", "HTTP/1.1 200 OK\r\n\r\nstreamed", true, State::Done, 200, "streamed", false, -1},
    {"interimAnswersAreSkipped", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 204 No Content\r\nContent-Length: 9\r\n\r\n",
        false, State::Done, 204, "", true, -1},
    {"http10ClosesUnlessKeptAlive", "HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\nx", false, State::Done, 200, "x",
        false, -1},
    {"connectionClose", "HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 0\r\n\r\n", false, State::Done,
        404, "", false, -1},
    {"cutShortByTheConnection", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", true, State::Failed, 200, "abc",
        true, -1},
    {"closedBeforeAnyAnswer", "", true, State::Failed, 0, "", true, -1},
    {"notHttp", "SSH-2.0-x\r\n\r\n", false, State::Failed, 0, "", true, 0},
    {"badHeaderLine", "HTTP/1.1 200 OK\r\nno colon here\r\n\r\n", false, State::Failed, 0, "", true, 0},
    {"twoDifferentLengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", false, State::Failed,
        0, "", true, 0},
    {"hugeLength", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n", false, State::Failed, 200, "",
        true, 0},
    {"badChunkSize", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, State::Failed, 200, "", true,
        0},
    {"endlessChunkSizeLine", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1;" + QByteArray(4000, 'e'), false,
        State::Failed, 200, "", true, 0},
    {"endlessHead", "HTTP/1.1 200 OK\r\n" + kLongHeader + "\r\n", false, State::Failed, 0, "", true, 0},
    {"endlessTrailers",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n" + QByteArray("T: 1\r\n").repeated(20000), false,
        State::Failed, 200, "", true, 0},
};

class HttpResponseReaderTest : public ::testing::TestWithParam<Case> { };

TEST_P(HttpResponseReaderTest, ReadsTheSameWhateverThePieces)
{
    const Case& c = GetParam();
    // A piece of size() + 1 takes the whole answer in one call and is still 1 for the empty row,
    // so the step is not zero and the loop advances.
    for (qsizetype piece :
        {c.bytes.size() + 1, qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(7), qsizetype(64)}) {
        SCOPED_TRACE(piece);
        const Outcome outcome = readInPieces(c, std::max<qsizetype>(piece, 1));
        EXPECT_EQ(outcome.state, c.state);
        EXPECT_EQ(outcome.body, c.body);
        // A failed answer still has its body checked above: the one cut short keeps the "abc" that
        // arrived.
        if (c.state == State::Done) {
            EXPECT_EQ(outcome.status, c.status);
            EXPECT_EQ(outcome.keepAlive, c.keepAlive);
            // The count in the row with bytes after its answer is 17 for the status line, 19 for
            // the length line, 2 for the blank line and 2 for "hi", so 40.
            if (c.used >= 0) {
                EXPECT_EQ(outcome.used, c.used);
            }
        }
    }
}

// The row name becomes part of the test name, so GoogleTest needs it unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Answers, HttpResponseReaderTest, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(HttpResponseReader, AHeadAnswerHasNoBodyWhateverItsLength)
{
    // With true the answer is complete at the blank line: no body bytes are fed, and the announced
    // 1000 is reported as -1.
    HttpResponseReader reader(true);
    QByteArray body;
    reader.feed("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n", body);
    EXPECT_EQ(reader.state(), HttpResponseReader::State::Done);
    EXPECT_EQ(reader.contentLength(), -1);
}

TEST(HttpResponseReader, HeadersKeepTheirNamesAndTheLengthIsAnnounced)
{
    HttpResponseReader reader;
    QByteArray body;
    // The three body bytes are not fed, so what follows is read from an answer whose head alone
    // has arrived. Lookup ignores case, while headers() keeps the spelling and order received.
    reader.feed("HTTP/1.1 307 Temporary Redirect\r\nLocation: /next\r\ncontent-length: 3\r\n\r\n", body);
    EXPECT_EQ(reader.status(), 307);
    EXPECT_EQ(reader.reason(), "Temporary Redirect");
    EXPECT_EQ(reader.header("LOCATION"), "/next");
    EXPECT_EQ(reader.contentLength(), 3);
    EXPECT_EQ(reader.headers().first().first, "Location");
}

} // namespace
