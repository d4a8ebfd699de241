// Cuts text that arrives in pieces at a separator and keeps the unfinished rest for the next
// piece. Every byte is scanned once, so the cost grows linearly with the body. Owned by a reader.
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
        m_carry.append(piece);
        size_t start = 0;
        for (size_t at = m_carry.find(m_separator, m_scanFrom); at != std::string::npos;
             at = m_carry.find(m_separator, start)) {
            onPart(std::string_view(m_carry).substr(start, at - start));
            start = at + m_separator.size();
        }
        if (start > 0)
            m_carry.erase(0, start);
        // A separator may straddle this piece and the next: scan again from its possible start.
        const size_t overlap = m_separator.size() - 1;
        m_scanFrom = m_carry.size() > overlap ? m_carry.size() - overlap : 0;
    }

    // What is left after the last separator.
    const std::string& rest() const { return m_carry; }

private:
    std::string m_separator;
    std::string m_carry;
    size_t m_scanFrom = 0;
};
