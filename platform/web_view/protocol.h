// The lines the client and the web view program exchange over the program's standard input and
// output: a command word, the view's number and at most two more fields, separated by one space.
// Addresses travel fully percent-encoded, so no field holds a space or a line break.
//
// To the program:   open <view>          make a view and report its window
//                   show <view>          show it (its window has been embedded by then)
//                   size <view> <w> <h>  give it this size in pixels
//                   load <view> <url>    load an http(s) address
//                   close <view>         delete it
// From the program: window <view> <id>   the view's native window, to embed
//                   url <view> <url>     the address it shows now
//                   loaded <view> <0|1>  its page finished loading (1) or failed (0)
#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>
#include <optional>

namespace web_view_protocol {

struct Line {
    QByteArray command;
    quint64 view = 0;
    QList<QByteArray> fields; // what follows the view's number
};

inline QByteArray line(const QByteArray& command, quint64 view, const QList<QByteArray>& fields = {})
{
    QByteArray out = command + ' ' + QByteArray::number(view);
    for (const QByteArray& field : fields)
        out += ' ' + field;
    return out + '\n';
}

inline QByteArray address(const QUrl& url)
{
    return url.toEncoded(QUrl::FullyEncoded);
}

// A line without its line break; nothing for a line that is not of the form above.
inline std::optional<Line> parse(const QByteArray& text)
{
    const QList<QByteArray> parts = text.split(' ');
    if (parts.size() < 2 || parts.size() > 4 || parts.contains(QByteArray()))
        return std::nullopt;
    bool number = false;
    const quint64 view = parts[1].toULongLong(&number);
    if (!number)
        return std::nullopt;
    return Line{parts[0], view, parts.mid(2)};
}

} // namespace web_view_protocol
