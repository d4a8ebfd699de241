// UTF-16 to UTF-8 conversion of the arguments.
#include "check.h"
#include "command_line.h"

TEST_CASE(WideToUtf8ConvertsValidTextAndEmptiesTheRest)
{
    struct Row {
        const wchar_t* text;
        std::string expected;
    };
    // The literal is split after D800 because a hex escape swallows every hex digit that follows,
    // and b is one. One lone surrogate empties the whole result.
    const Row rows[] = {
        {nullptr, ""},
        {L"", ""},
        {L"plain", "plain"},
        {L"中文 \"quoted\"", "中文 \"quoted\""},
        {L"\U0001F600", "\xF0\x9F\x98\x80"},
        {L"a\xD800"
         L"b",
            ""},
        {L"\xDC00", ""},
        {L"\xD83D", ""},
    };
    for (const Row& row : rows)
        CHECK_EQ(WideToUtf8(row.text), row.expected);
}
