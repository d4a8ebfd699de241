// Reads one HTTP/1.1 answer from the bytes of its connection as they arrive: the status line and
// headers, then the body as its length, its chunks or the end of the connection delimit it. Pure:
// no socket, no allocation beyond the head and the decoded body it hands back.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class HttpResponseReader {
public:
    enum class State { Head, Body, Done, Failed };
    using Header = QPair<QByteArray, QByteArray>;

    // `headRequest`: the answer to a HEAD request, which has no body whatever its headers say.
    explicit HttpResponseReader(bool headRequest = false);

    // Takes the next bytes of the connection; appends decoded body bytes to `body`. Returns how
    // many of `bytes` belong to this answer (the rest follows it on a kept-alive connection).
    qsizetype feed(QByteArrayView bytes, QByteArray& body);
    // The connection ended: ends a body delimited by the end, else fails an unfinished answer.
    void endOfConnection();

    State state() const { return m_state; }
    bool headDone() const { return m_state == State::Body || m_state == State::Done; }
    int status() const { return m_status; }
    const QByteArray& reason() const { return m_reason; }
    const QList<Header>& headers() const { return m_headers; }
    // The first value of header `name` (case-insensitive); empty when absent.
    QByteArray header(QByteArrayView name) const;
    // The length the head announces, or -1.
    qint64 contentLength() const { return m_declaredLength; }
    // Body bytes announced and not yet arrived: the rest of the length, or of the chunk whose
    // size line has been read.
    qint64 bodyBytesDue() const;
    // The connection may carry another request after this answer.
    bool keepAlive() const { return m_keepAlive && m_framing != Framing::UntilClose; }
    const QString& failure() const { return m_failure; }

    // Most bytes of heads (interim ones included) and trailers, and the longest chunk-size line.
    static constexpr qsizetype kMaxHeadBytes = 64 << 10;
    static constexpr qsizetype kMaxChunkLineBytes = 1024;

private:
    enum class Framing { None, Length, Chunked, UntilClose };
    enum class ChunkStep { Size, Data, DataEnd, Trailer };

    qsizetype feedHead(QByteArrayView bytes);
    bool readHead(QByteArrayView head);
    qsizetype feedBody(QByteArrayView bytes, QByteArray& body);
    qsizetype feedChunked(QByteArrayView bytes, QByteArray& body);
    // Takes bytes up to a line end into m_line; the line is complete when it returns with `done`.
    qsizetype takeLine(QByteArrayView bytes, qsizetype max, bool& done);
    qsizetype fail(const QString& why);

    bool m_headRequest;
    State m_state = State::Head;
    QByteArray m_head; // the head while it arrives
    qsizetype m_overheadBytes = 0; // heads (interim ones too) and trailers so far: at most kMaxHeadBytes
    int m_status = 0;
    QByteArray m_reason;
    QList<Header> m_headers;
    Framing m_framing = Framing::None;
    qint64 m_remaining = 0; // body bytes still due (length framing), or of the current chunk
    qint64 m_declaredLength = -1;
    ChunkStep m_chunkStep = ChunkStep::Size;
    QByteArray m_line; // a chunk-size or trailer line while it arrives
    bool m_keepAlive = true;
    QString m_failure;
};
