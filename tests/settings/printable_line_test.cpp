// Outside input quoted in a message reaches the terminal as one line of
// plain characters.
#include <gtest/gtest.h>

#include <string>

#include "util/printable_line.h"

namespace {

TEST(PrintableLine, ControlsAndNonUtf8AreShownAsBytes)
{
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain /tmp/x.png", "plain /tmp/x.png"},
        {"a\nb\r\tc", "a\\x0ab\\x0d\\x09c"},
        {"\x1b]0;x\a\x1b[2J", "\\x1b]0;x\\x07\\x1b[2J"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"del\x7f", "del\\x7f"},
        // Real text passes: Latin, Greek, CJK, an emoji.
        {"caf\xc3\xa9 \xce\xb1 \xe6\x98\x9f \xf0\x9f\x8c\x8c", "caf\xc3\xa9 \xce\xb1 \xe6\x98\x9f \xf0\x9f\x8c\x8c"},
        // U+009B, the one-character CSI, and U+0085 (next line).
        {"\xc2\x9b" "2J \xc2\x85", "\\xc2\\x9b2J \\xc2\\x85"},
        {"\xc2\xa0", "\xc2\xa0"},  // U+00A0 is printable
        // Not UTF-8: a lone 8-bit CSI, a cut sequence, an overlong slash, a surrogate.
        {"\x9b" "2J", "\\x9b2J"},
        {"end\xe6\x98", "end\\xe6\\x98"},
        {"\xc0\xaf", "\\xc0\\xaf"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrintableLine(c.text), c.shown);
        // Shown once is shown for good: quoting a quoted message changes nothing.
        EXPECT_EQ(PrintableLine(c.shown), c.shown);
    }
}

}  // namespace
