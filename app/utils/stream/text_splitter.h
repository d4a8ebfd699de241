// Cuts text that arrives in pieces at a separator and keeps the unfinished rest for the next
// piece. Every byte is scanned at most twice, so the cost grows linearly with the body; a piece of
// a few bytes (a slow network's) costs a few comparisons, not a library call per step. Owned by a
// reader.
#pragma once

#include <string>
#include <string_view>

class TextSplitter {
public:
    explicit TextSplitter(std::string separator)
        : m_separator(std::move(separator))
    {
    }

    // Appends `piece` and calls onPart(std::string_view) for every part that is now complete.
    template <typename OnPart> void feed(std::string_view piece, OnPart&& onPart)
    {
        if (piece.size() == 1)
            feedByte(piece.front(), onPart);
        else if (!piece.empty())
            feedPiece(piece, onPart);
    }

    // What is left after the last separator.
    const std::string& rest() const { return m_carry; }

private:
    static constexpr size_t kShortScan = 16;

    // A byte at a time (a slow network's). Every separator ending in an earlier byte was found when
    // that byte came, so one can only end in this byte: the carry's tail is all there is to check.
    // The scan start is left behind (a longer piece then scans those bytes again, once).
    template <typename OnPart> void feedByte(char byte, OnPart& onPart)
    {
        m_carry.push_back(byte);
        if (byte != m_last || !std::string_view(m_carry).ends_with(m_separator))
            return;
        onPart(std::string_view(m_carry).substr(0, m_carry.size() - m_separator.size()));
        m_carry.clear();
        m_scanFrom = 0;
    }

    template <typename OnPart> void feedPiece(std::string_view piece, OnPart& onPart)
    {
        m_carry.append(piece);
        size_t start = 0;
        for (size_t at = find(m_scanFrom); at != std::string::npos; at = find(start)) {
            onPart(std::string_view(m_carry).substr(start, at - start));
            start = at + m_separator.size();
        }
        if (start > 0)
            m_carry.erase(0, start);
        keepOverlap();
    }

    // A separator may straddle this piece and the next: scan again from its possible start.
    void keepOverlap()
    {
        const size_t overlap = m_separator.size() - 1;
        m_scanFrom = m_carry.size() > overlap ? m_carry.size() - overlap : 0;
    }

    // The first separator at or after `from`, or npos.
    size_t find(size_t from) const
    {
        const std::string_view carry(m_carry);
        if (carry.size() - from > kShortScan)
            return carry.find(m_separator, from);
        const size_t length = m_separator.size();
        for (size_t at = from; at + length <= carry.size(); ++at) {
            size_t matched = 0;
            while (matched < length && carry[at + matched] == m_separator[matched])
                ++matched;
            if (matched == length)
                return at;
        }
        return std::string::npos;
    }

    std::string m_separator;
    char m_last = m_separator.back();
    std::string m_carry;
    size_t m_scanFrom = 0;
};
