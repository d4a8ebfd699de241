// Feeds the devserver's multipart form reader two kinds of input. Arbitrary bytes as a body (the
// first byte picks the boundary parameter's form): it either reads into parts or refuses the body,
// never crashes or leaks. And parts made from the input, written as a client writes a form (names
// of letters and digits, any printable ASCII file name without quotes, backslashes or "?", any
// content): the reader gives back exactly those parts, in order. ("?" is left out because GMime
// decodes RFC 2047 encoded words "=?...?=" in parameters, as mail readers do; browsers never
// send them.)
#include "devserver/multipart_form.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

namespace {

const QByteArray kBoundary = "----tavrixFuzzBoundary7MA4YWxk";

// A text made of the characters `allowed` keeps from `raw` (so nothing needs quoting).
QByteArray keep(const std::string& raw, bool (*allowed)(unsigned char))
{
    QByteArray out;
    for (const unsigned char c : raw) {
        if (allowed(c))
            out.append(char(c));
    }
    return out;
}

bool nameCharacter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool fileNameCharacter(unsigned char c)
{
    return c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?';
}

QByteArray writeForm(const QList<devserver::FormPart>& parts)
{
    QByteArray body;
    for (const devserver::FormPart& part : parts) {
        body += "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + part.name.toUtf8() + '"';
        if (part.isFile)
            body += "; filename=\"" + part.fileName.toUtf8() + '"';
        body += "\r\n";
        if (!part.contentType.isEmpty())
            body += "Content-Type: " + part.contentType + "\r\n";
        body += "\r\n" + part.content + "\r\n";
    }
    return body + "--" + kBoundary + "--\r\n";
}

[[noreturn]] void failForm(const char* problem, const QByteArray& body)
{
    std::fprintf(stderr, "%s:\n%s\n", problem, body.constData());
    std::abort();
}

void checkWrittenForm(FuzzedDataProvider& input)
{
    QList<devserver::FormPart> parts;
    const int count = input.ConsumeIntegralInRange(1, 4);
    for (int i = 0; i < count && input.remaining_bytes() > 0; ++i) {
        devserver::FormPart part;
        part.name = QString::fromLatin1(keep(input.ConsumeRandomLengthString(16), nameCharacter));
        if (part.name.isEmpty())
            part.name = QStringLiteral("field");
        part.isFile = input.ConsumeBool();
        if (part.isFile) {
            part.fileName = QString::fromLatin1(keep(input.ConsumeRandomLengthString(24), fileNameCharacter));
            part.contentType = "application/octet-stream";
        }
        const std::string content = input.ConsumeRandomLengthString(512);
        part.content = QByteArray(content.data(), qsizetype(content.size()));
        if (part.content.contains(kBoundary))
            return;
        parts.append(part);
    }
    const QByteArray body = writeForm(parts);
    const auto read = devserver::parseMultipartForm("multipart/form-data; boundary=" + kBoundary, body);
    if (!read)
        failForm("A well-formed form was refused", body);
    if (read->size() != parts.size())
        failForm("A well-formed form gave another number of parts", body);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const devserver::FormPart& sent = parts[i];
        const devserver::FormPart& got = (*read)[i];
        if (got.name != sent.name || got.isFile != sent.isFile || got.fileName != sent.fileName
            || got.content != sent.content) {
            std::fprintf(stderr, "sent %s [%s] %s\ngot  %s [%s] %s\n", qPrintable(sent.name), qPrintable(sent.fileName),
                sent.content.toHex(' ').constData(), qPrintable(got.name), qPrintable(got.fileName),
                got.content.toHex(' ').constData());
            failForm("A part came back changed", body);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] % 2 == 0) {
        const QByteArray contentTypes[]
            = {"multipart/form-data; boundary=" + kBoundary, "multipart/form-data; boundary=\"" + kBoundary + '"',
                "Multipart/Form-Data;boundary=x", "multipart/form-data", "text/plain"};
        const QByteArray& contentType = contentTypes[(data[0] / 2) % std::size(contentTypes)];
        (void)devserver::parseMultipartForm(
            contentType, QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
        return 0;
    }
    FuzzedDataProvider input(data + 1, size - 1);
    checkWrittenForm(input);
    return 0;
}
