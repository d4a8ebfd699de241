/*
 * Recursive-descent reader that moves one cursor over the text and fills the value in place.
 * Control runs from readDocument to readValue, which picks a reader by the first byte; objects and
 * arrays come back to readValue for what they hold. A reader that succeeds leaves the cursor just
 * after what it took. A false from any of them passes straight up to readPlainJson, which drops
 * the half-built value, so nothing has to be undone on the way.
 */
#include "utils/plain_json_reader.h"

#include "utils/utf8_sequence.h"

#include <cstdint>
#include <string>

namespace {

// Reading stops at the first thing it does not take; the caller then gives up on the whole text.
class PlainJsonReader {
public:
    PlainJsonReader(std::string_view text, int maxDepth)
        : m_at(text.data())
        , m_end(text.data() + text.size())
        , m_maxDepth(maxDepth)
    {
    }

    bool readDocument(Json& value)
    {
        skipBlanks();
        if (!readValue(value, 0))
            return false;
        skipBlanks();
        // Anything but blanks after the value fails the whole read, as in `1 2`.
        return m_at == m_end;
    }

private:
    // `depth`: the arrays and objects around the value.
    bool readValue(Json& value, int depth)
    {
        if (m_at == m_end)
            return false;
        switch (*m_at) {
        case '{':
            return readObject(value, depth + 1);
        case '[':
            return readArray(value, depth + 1);
        case '"': {
            std::string text;
            if (!readString(text))
                return false;
            value = std::move(text);
            return true;
        }
        case 't':
            return readWord("true", value, true);
        case 'f':
            return readWord("false", value, false);
        case 'n':
            return readWord("null", value, nullptr);
        default:
            // Whatever starts no other kind of value ends up here and fails for want of a digit: a
            // stray bracket, a comma, a byte-order mark.
            return readInteger(value);
        }
    }

    bool readObject(Json& value, int depth)
    {
        // Checked before going deeper, which also bounds the recursion on the call stack. With a
        // limit of 1, `[1]` is read at depth 1 and `[[1]]` fails at depth 2.
        if (depth > m_maxDepth)
            return false;
        ++m_at;
        value = Json::object();
        skipBlanks();
        // The empty object is settled before the loop, so inside it a key is required after every
        // comma and `{"a":1,}` fails.
        if (take('}'))
            return true;
        do {
            skipBlanks();
            std::string key;
            // readString steps over the opening quote without looking at it, so the quote has to
            // be checked here.
            if (m_at == m_end || *m_at != '"' || !readString(key))
                return false;
            skipBlanks();
            if (!take(':'))
                return false;
            skipBlanks();
            // A repeated key keeps its first place and takes the last value, as the full parser does.
            if (!readValue(value[std::move(key)], depth))
                return false;
            skipBlanks();
        } while (take(','));
        return take('}');
    }

    bool readArray(Json& value, int depth)
    {
        if (depth > m_maxDepth)
            return false;
        ++m_at;
        value = Json::array();
        skipBlanks();
        if (take(']'))
            return true;
        do {
            skipBlanks();
            // The slot is added first and filled in place. The reference from `back()` holds
            // because nothing else is appended to this array until the element is read.
            value.push_back(nullptr);
            if (!readValue(value.back(), depth))
                return false;
            skipBlanks();
        } while (take(','));
        return take(']');
    }

    // Copies in stretches instead of byte by byte: `run` marks the start of what is not yet
    // copied, and an escape or the closing quote flushes it. `ab\ncd` is appended as `ab`, a line
    // feed, then `cd`. Text that ends before the closing quote fails.
    bool readString(std::string& out)
    {
        ++m_at; // the opening quote
        const char* run = m_at;
        while (m_at != m_end) {
            const auto c = static_cast<unsigned char>(*m_at);
            if (c == '"') {
                out.append(run, m_at);
                ++m_at;
                return true;
            }
            if (c == '\\') {
                out.append(run, m_at);
                if (!readEscape(out))
                    return false;
                run = m_at;
            } else if (c < 0x20) {
                // JSON allows control characters in a string only as escapes, so a raw line break
                // or tab is refused.
                return false;
            } else if (c < 0x80) {
                ++m_at;
            } else {
                // A multi-byte character is judged as a whole within the bytes that are left, then
                // stepped over and kept as it stands.
                const int length
                    = utf8::sequenceLength(reinterpret_cast<const unsigned char*>(m_at), size_t(m_end - m_at));
                if (length <= 0)
                    return false;
                m_at += length;
            }
        }
        return false;
    }

    bool readEscape(std::string& out)
    {
        ++m_at; // the backslash
        if (m_at == m_end)
            return false;
        switch (*m_at++) {
        case '"':
            out += '"';
            return true;
        case '\\':
            out += '\\';
            return true;
        case '/':
            out += '/';
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            return readCodePoint(out);
        default:
            return false;
        }
    }

    // After "\u": four hex digits, or a surrogate pair written as two escapes.
    bool readCodePoint(std::string& out)
    {
        char32_t code = 0;
        if (!readHex(code))
            return false;
        // A low surrogate may only follow a high one, so on its own it is refused.
        if (code >= 0xDC00 && code <= 0xDFFF)
            return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            char32_t low = 0;
            if (!take('\\') || !take('u') || !readHex(low) || low < 0xDC00 || low > 0xDFFF)
                return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, code);
        return true;
    }

    // Shifts the digits into `code`, which the caller must have set to 0: `00e9` gives 0xE9. The
    // length check up front covers all four reads of the loop.
    bool readHex(char32_t& code)
    {
        if (m_end - m_at < 4)
            return false;
        for (int i = 0; i < 4; ++i) {
            const char c = *m_at++;
            int digit = 0;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return false;
            code = code * 16 + char32_t(digit);
        }
        return true;
    }

    // Picks one to four bytes by the size of `code`; 0xE9 becomes C3 A9. Lone surrogates were
    // refused by readCodePoint, so none is encoded here.
    static void appendUtf8(std::string& out, char32_t code)
    {
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }

    // An integer as the full parser keeps it: unsigned when not negative, signed otherwise. At
    // most 18 digits, so that it cannot overflow; longer ones, fractions and exponents are left.
    bool readInteger(Json& value)
    {
        const bool negative = take('-');
        const char* const digits = m_at;
        if (m_at == m_end || !isDigit(*m_at))
            return false;
        // A leading zero ends the number at once. `012` reads as 0 and leaves `12`, which the
        // caller refuses because it expects a comma, a bracket or the end.
        if (!take('0')) {
            while (m_at != m_end && isDigit(*m_at))
                ++m_at;
        }
        if (m_at - digits > 18)
            return false;
        if (m_at != m_end && (*m_at == '.' || *m_at == 'e' || *m_at == 'E'))
            return false;
        std::uint64_t magnitude = 0;
        for (const char* d = digits; d != m_at; ++d)
            magnitude = magnitude * 10 + std::uint64_t(*d - '0');
        // The sign decides the stored type, not the size, so `-0` becomes a signed 0.
        if (negative)
            value = -std::int64_t(magnitude);
        else
            value = magnitude;
        return true;
    }

    template <typename T> bool readWord(std::string_view word, Json& value, T literal)
    {
        // `substr` stops at the end of the text, so a cut-off `tru` compares unequal and nothing
        // is read past the end.
        if (std::string_view(m_at, size_t(m_end - m_at)).substr(0, word.size()) != word)
            return false;
        m_at += word.size();
        value = literal;
        return true;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    bool take(char c)
    {
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }

    void skipBlanks()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }

    // The next byte to read. It never passes `m_end`, and it must be compared with `m_end` before
    // it is dereferenced.
    const char* m_at;
    const char* const m_end;
    const int m_maxDepth;
};

} // namespace

// The text `null` gives an optional that holds a JSON null; an empty optional means only that the
// text was not taken.
std::optional<Json> readPlainJson(std::string_view text, int maxDepth)
{
    Json value;
    if (!PlainJsonReader(text, maxDepth).readDocument(value))
        return std::nullopt;
    return value;
}
