/*
 * Converts between UTF-8 bytes and code points. DecodeUtf8At is the one decoder: CleanUtf8Text and
 * DecodeUtf8Text walk the text with it, advancing by the length it reports, so each malformed byte
 * costs one step and becomes '?'. AppendUtf8 encodes in the other direction.
 */
#include "util/utf8_text.h"

long DecodeUtf8At(std::string_view utf8, std::size_t pos, std::size_t* length)
{
    // pos must lie inside utf8; *length is set to 1 first so that every malformed return moves
    // callers on by one byte.
    const auto lead = static_cast<unsigned char>(utf8[pos]);
    *length = 1;
    if (lead < 0x80) {
        return lead;
    }
    std::size_t count;
    char32_t c;
    char32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
        count = 2; c = lead & 0x1F; minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 3; c = lead & 0x0F; minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 4; c = lead & 0x07; minimum = 0x10000;
    } else {
        return -1;
    }
    if (pos + count > utf8.size()) {
        return -1;
    }
    for (std::size_t i = 1; i < count; ++i) {
        const auto next = static_cast<unsigned char>(utf8[pos + i]);
        if ((next & 0xC0) != 0x80) {
            return -1;
        }
        // E2 82 AC builds 0x02, then 0x82, then 0x20AC.
        c = (c << 6) | (next & 0x3F);
    }
    // Catches what the lead ranges let through: E0 80 80 decodes to 0, below the 0x800 minimum,
    // and F4 90 80 80 to 0x110000.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return -1;
    }
    *length = count;
    return static_cast<long>(c);
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        c = 0xFFFD;
    }
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // 0xE9 gives C3 A9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string CleanUtf8Text(std::string_view utf8, std::size_t maxCharacters, bool* complete)
{
    std::string out;
    std::size_t pos = 0;
    std::size_t characters = 0;
    while (pos < utf8.size() && characters < maxCharacters) {
        std::size_t length = 1;
        const long c = DecodeUtf8At(utf8, pos, &length);
        // A malformed byte counts as one character against the limit.
        if (c < 0) {
            out += '?';
        } else {
            out.append(utf8.substr(pos, length));
        }
        pos += length;
        ++characters;
    }
    // False only when the limit stopped the loop early: maxCharacters 2 on "ab\xFFc" gives "ab"
    // and false, while empty input gives true.
    if (complete != nullptr) {
        *complete = pos >= utf8.size();
    }
    return out;
}

std::u32string DecodeUtf8Text(std::string_view utf8)
{
    std::u32string out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        std::size_t length = 1;
        const long c = DecodeUtf8At(utf8, pos, &length);
        out += c < 0 ? U'?' : static_cast<char32_t>(c);
        pos += length;
    }
    return out;
}
