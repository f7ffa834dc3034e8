/*
 * Rewrites text for a terminal in one pass: printable ASCII is copied, a byte that starts a
 * well-formed UTF-8 sequence brings the whole sequence along, and any other byte is written as
 * lowercase \xNN.
 */
#include "util/printable_line.h"

namespace {

// The length of the well-formed UTF-8 sequence at the start of text, or 0.
std::size_t Utf8SequenceLength(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;  // the range of the second byte (overlongs and surrogates are not UTF-8)
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 needs a second byte of A0 or more and ED one of at most 9F, so E0 80 80 (an overlong
        // form) and ED A0 80 (a surrogate) give 0; F0 and F4 below are bounded the same way.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

}  // namespace

std::string PrintableLine(std::string_view text)
{
    static const char digits[] = "0123456789abcdef";
    std::string line;
    const auto escape = [&](char c) {
        const auto byte = static_cast<unsigned char>(c);
        line += "\\x";
        line += digits[byte >> 4];
        line += digits[byte & 15];
    };
    while (!text.empty()) {
        const auto lead = static_cast<unsigned char>(text[0]);
        if (lead >= 0x20 && lead < 0x7F) {
            line += text[0];
            text.remove_prefix(1);
            continue;
        }
        // Only a byte of 0x80 or more is tried as UTF-8; a C0 control or DEL gets length 0 and is
        // escaped, so ESC becomes \x1b.
        const std::size_t length = lead < 0x80 ? 0 : Utf8SequenceLength(text);
        // U+0080 to U+009F: C2 80 to C2 9F.
        const bool c1Control = length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[1]) <= 0x9F;
        if (length == 0 || c1Control) {
            // A malformed lead escapes that one byte only, so a valid sequence right after it
            // still passes; a C1 control shows both of its bytes, so C2 85 becomes \xc2\x85.
            const std::size_t shown = c1Control ? 2 : 1;
            for (std::size_t i = 0; i < shown; ++i) {
                escape(text[i]);
            }
            text.remove_prefix(shown);
            continue;
        }
        line.append(text.substr(0, length));
        text.remove_prefix(length);
    }
    return line;
}
