/*
 * Parses one HTTP/1.x answer from bytes that may be split anywhere. feed() gives them to
 * feedHead() until an empty line ends the head; readHead() then settles how the body is framed,
 * and feedBody() appends the body to the caller's buffer. The state goes from Head to Body to
 * Done, or to Failed, and an interim answer leaves it in Head. The feeding methods return how many
 * bytes they used, so what follows the answer stays with the caller. The owner must report the end
 * of the connection, as a body without a length ends there.
 */
#include "utils/http/http_response_reader.h"

#include <limits>

namespace {

bool isToken(QByteArrayView name)
{
    if (name.isEmpty())
        return false;
    // Refuses spaces, control characters and bytes outside ASCII. Where char is signed, those
    // bytes are negative and the first test catches them.
    for (const char c : name)
        if (c <= ' ' || c >= 127 || c == ':')
            return false;
    return true;
}

// A decimal or hexadecimal count that fits comfortably in 62 bits; -1 when it is not one.
qint64 readCount(QByteArrayView digits, int base)
{
    // The cap on digits, leading zeros included, keeps the sum below from overflowing: 18 decimal
    // digits stay under 10^18 and 15 hexadecimal ones under 2^60. Signs and prefixes such as "0x"
    // are refused as non-digits.
    if (digits.isEmpty() || digits.size() > (base == 10 ? 18 : 15))
        return -1;
    qint64 value = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return -1;
        value = value * base + digit;
    }
    return value;
}

QByteArrayView trimmed(QByteArrayView text)
{
    return text.trimmed();
}

} // namespace

HttpResponseReader::HttpResponseReader(bool headRequest)
    : m_headRequest(headRequest)
{
}

QByteArray HttpResponseReader::header(QByteArrayView name) const
{
    // The first of several headers with the same name is returned.
    for (const auto& [key, value] : m_headers)
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

qint64 HttpResponseReader::bodyBytesDue() const
{
    if (m_state != State::Body)
        return 0;
    // 0 does not mean that the body has ended: it is also the answer between chunks and for a body
    // that runs until the connection closes.
    const bool counting
        = m_framing == Framing::Length || (m_framing == Framing::Chunked && m_chunkStep == ChunkStep::Data);
    return counting ? m_remaining : 0;
}

qsizetype HttpResponseReader::feed(QByteArrayView bytes, QByteArray& body)
{
    qsizetype used = 0;
    // Each pass uses at least one byte or leaves these two states, so the loop ends.
    while (used < bytes.size() && (m_state == State::Head || m_state == State::Body)) {
        const QByteArrayView rest = bytes.sliced(used);
        used += m_state == State::Head ? feedHead(rest) : feedBody(rest, body);
    }
    return used;
}

void HttpResponseReader::endOfConnection()
{
    // For this framing the close is the regular end of the body; anywhere else before Done it cuts
    // the answer short. An empty m_head means that nothing of the awaited head had come.
    if (m_state == State::Body && m_framing == Framing::UntilClose)
        m_state = State::Done;
    else if (m_state == State::Head || m_state == State::Body)
        fail(m_state == State::Head && m_head.isEmpty() ? QStringLiteral("服务器关闭了连接")
                                                        : QStringLiteral("回答未完整到达，连接已断开"));
}

// Returns 0, so that a feeding method can fail and report no bytes used in one statement.
qsizetype HttpResponseReader::fail(const QString& why)
{
    m_state = State::Failed;
    m_failure = why;
    return 0;
}

qsizetype HttpResponseReader::feedHead(QByteArrayView bytes)
{
    // The head ends at an empty line; look from just before the bytes already held.
    const qsizetype before = m_head.size();
    // m_overheadBytes counts the interim heads already read, so a run of them shares one limit
    // with the final head.
    const qsizetype room = kMaxHeadBytes - m_overheadBytes;
    // Copies no more than is needed to tell that the head is too large. With room for 100 bytes
    // and 98 held, at most 6 are added, and more than 100 without an end fails.
    m_head.append(bytes.first(std::min(bytes.size(), room + 4 - before)));
    qsizetype end = -1;
    qsizetype separator = 0;
    // The longest separator, "\n\r\n", may be split between calls: if "\n\r" is already held and
    // "\n" arrives, the match starts two bytes before the new data.
    for (qsizetype i = std::max<qsizetype>(0, before - 3); i < m_head.size(); ++i) {
        if (m_head[i] != '\n')
            continue;
        if (i + 1 < m_head.size() && m_head[i + 1] == '\n') {
            end = i, separator = 2;
            break;
        }
        if (i + 2 < m_head.size() && m_head[i + 1] == '\r' && m_head[i + 2] == '\n') {
            end = i, separator = 3;
            break;
        }
    }
    if (end < 0) {
        if (m_head.size() > room)
            return fail(QStringLiteral("返回的头部过大"));
        // All bytes were copied here: had the cap above cut them short, m_head would exceed the
        // room and have failed.
        return bytes.size();
    }
    // Leaves out what earlier calls used. With 10 bytes held, the end at 20 and a separator of 3,
    // the head takes 23 bytes, 13 of them from this call. Body bytes copied along are not counted,
    // so feed() passes them on to feedBody().
    const qsizetype used = end + separator - before;
    m_overheadBytes += end + separator;
    const QByteArray head = m_head.left(end);
    m_head.clear();
    if (!readHead(head))
        return 0;
    return used;
}

bool HttpResponseReader::readHead(QByteArrayView head)
{
    QList<QByteArrayView> lines;
    // The head was cut before its last newline, so the last line has none; "<=" still lets it
    // through, and start then passes the size and ends the loop.
    for (qsizetype start = 0; start <= head.size();) {
        qsizetype end = head.indexOf('\n', start);
        if (end < 0)
            end = head.size();
        QByteArrayView line = head.sliced(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(line);
        start = end + 1;
    }
    const QByteArrayView statusLine = lines.takeFirst();
    // "HTTP/1.1 200" has 12 characters: the minor version at index 7, a space at 8, the status
    // from 9 to 11. The reason, which may be missing, starts at 13.
    if (!statusLine.startsWith("HTTP/1.") || statusLine.size() < 12 || statusLine[8] != ' ') {
        fail(QStringLiteral("返回的不是 HTTP 回答"));
        return false;
    }
    const bool http10 = statusLine[7] == '0';
    const qint64 status = readCount(statusLine.sliced(9, 3), 10);
    if (status < 100 || status > 999 || (statusLine.size() > 12 && statusLine[12] != ' ')) {
        fail(QStringLiteral("返回的状态行无效"));
        return false;
    }
    // Nothing is stored and the state stays Head, so the next bytes are read as a new head. 101 is
    // excepted, being the last HTTP answer on its connection.
    if (status < 200 && status != 101)
        return true; // an interim answer: the real one follows

    m_status = int(status);
    m_reason = statusLine.size() > 13 ? statusLine.sliced(13).toByteArray() : QByteArray();
    // HTTP/1.1 keeps the connection open unless told otherwise, HTTP/1.0 closes it; a Connection
    // header below can change either.
    m_keepAlive = !http10;
    QByteArray lengthText;
    for (const QByteArrayView line : lines) {
        const qsizetype colon = line.indexOf(':');
        // This also refuses folded header lines, because they begin with a space or tab.
        if (colon <= 0 || !isToken(line.first(colon))) {
            fail(QStringLiteral("返回的头部无效"));
            return false;
        }
        const QByteArray name = line.first(colon).toByteArray();
        const QByteArray value = trimmed(line.sliced(colon + 1)).toByteArray();
        m_headers.append({name, value});
        const QByteArray lower = name.toLower();
        if (lower == "content-length") {
            // Repeats are accepted when equal: "5" twice passes, "5" and "6" fail, since the end
            // of the body would be in doubt.
            if (!lengthText.isNull() && lengthText != value) {
                fail(QStringLiteral("返回的长度不一致"));
                return false;
            }
            lengthText = value;
        } else if (lower == "connection") {
            const QByteArray token = value.toLower();
            if (token.contains("close"))
                m_keepAlive = false;
            else if (token.contains("keep-alive"))
                m_keepAlive = true;
        } else if (lower == "transfer-encoding") {
            // The body is read in chunks when chunked is the last coding, else until the
            // connection closes. Setting the framing here makes the code below pass over
            // Content-Length.
            m_framing = value.toLower().trimmed().endsWith("chunked") ? Framing::Chunked : Framing::UntilClose;
        }
    }
    // These answers carry no body whatever their headers announce, so a Content-Length must not
    // make the reader wait for one.
    const bool noBody = m_headRequest || m_status == 204 || m_status == 304 || m_status == 101;
    if (noBody) {
        m_framing = Framing::None;
    } else if (m_framing == Framing::None && !lengthText.isNull()) {
        m_declaredLength = readCount(lengthText, 10);
        if (m_declaredLength < 0) {
            fail(QStringLiteral("返回的长度无效"));
            return false;
        }
        m_framing = Framing::Length;
        m_remaining = m_declaredLength;
    } else if (m_framing == Framing::None) {
        m_framing = Framing::UntilClose;
    }
    // A length of 0 has to finish here: feed() does nothing without bytes, and none may follow.
    const bool empty = m_framing == Framing::None || (m_framing == Framing::Length && m_remaining == 0);
    m_state = empty ? State::Done : State::Body;
    return true;
}

qsizetype HttpResponseReader::feedBody(QByteArrayView bytes, QByteArray& body)
{
    switch (m_framing) {
    case Framing::Length: {
        const qsizetype take = qsizetype(std::min<qint64>(m_remaining, bytes.size()));
        body.append(bytes.first(take));
        m_remaining -= take;
        if (m_remaining == 0)
            m_state = State::Done;
        return take;
    }
    case Framing::UntilClose:
        body.append(bytes);
        return bytes.size();
    case Framing::Chunked:
        return feedChunked(bytes, body);
    case Framing::None:
        break;
    }
    m_state = State::Done;
    return 0;
}

// Gathers one line in m_line over as many calls as it takes; `done` tells when it is whole, and
// its line end is then removed. The limit counts the line end too. The caller must leave m_line
// empty before the next line.
qsizetype HttpResponseReader::takeLine(QByteArrayView bytes, qsizetype max, bool& done)
{
    const qsizetype end = bytes.indexOf('\n');
    const qsizetype take = end < 0 ? bytes.size() : end + 1;
    m_line.append(bytes.first(take));
    done = end >= 0;
    if (m_line.size() > max) {
        // `done` may be true here, but m_line still holds its text, so the trailer step cannot
        // take it for the empty last line and turn Failed into Done.
        fail(QStringLiteral("返回的分块格式无效"));
        return 0;
    }
    if (done) {
        m_line.chop(1);
        if (m_line.endsWith('\r'))
            m_line.chop(1);
    }
    return take;
}

qsizetype HttpResponseReader::feedChunked(QByteArrayView bytes, QByteArray& body)
{
    bool done = false;
    switch (m_chunkStep) {
    case ChunkStep::Size: {
        const qsizetype used = takeLine(bytes, kMaxChunkLineBytes, done);
        if (!done)
            return used;
        const qsizetype extension = m_line.indexOf(';');
        // Extensions after ";" are ignored: "1a;x=y" gives 1 * 16 + 10 = 26 bytes.
        const qint64 size
            = readCount(trimmed(QByteArrayView(m_line).first(extension < 0 ? m_line.size() : extension)), 16);
        m_line.clear();
        if (size < 0)
            return fail(QStringLiteral("返回的分块格式无效"));
        m_remaining = size;
        // A chunk of size 0 is the last one and has no data, so the trailer lines come next.
        m_chunkStep = size == 0 ? ChunkStep::Trailer : ChunkStep::Data;
        return used;
    }
    case ChunkStep::Data: {
        const qsizetype take = qsizetype(std::min<qint64>(m_remaining, bytes.size()));
        body.append(bytes.first(take));
        m_remaining -= take;
        if (m_remaining == 0)
            m_chunkStep = ChunkStep::DataEnd;
        return take;
    }
    case ChunkStep::DataEnd: {
        // Two bytes allow for "\r\n" or "\n" and nothing else: "x\n" fits but is refused below
        // because the line is not empty.
        const qsizetype used = takeLine(bytes, 2, done);
        if (done) {
            if (!m_line.isEmpty())
                return fail(QStringLiteral("返回的分块格式无效"));
            m_chunkStep = ChunkStep::Size;
        }
        return used;
    }
    case ChunkStep::Trailer: {
        const qsizetype used = takeLine(bytes, kMaxHeadBytes, done);
        // Trailer lines are read and thrown away, yet they count towards the same limit as the
        // head, so an endless trailer fails.
        m_overheadBytes += used;
        if (m_overheadBytes > kMaxHeadBytes)
            return fail(QStringLiteral("返回的头部过大"));
        if (done) {
            // The empty line ends the answer; a trailer line before it is cleared and the step
            // repeats.
            if (m_line.isEmpty())
                m_state = State::Done;
            m_line.clear();
        }
        return used;
    }
    }
    return 0;
}
