/*
 * Converts text between Windows-1252 bytes and UTF-8. Each direction uses the same 32-entry table
 * for the bytes 0x80 to 0x9F; every other byte and code point below 0x100 map to the same number.
 * Code points go back to bytes through CodePointToByte. Each UTF-8 character found by DecodeUtf8At
 * gives exactly one output byte, and a negative result or an unmapped character becomes "?" or a
 * failure.
 */
#include "util/cp1252.h"

#include <cstdint>

#include "util/utf8_text.h"

namespace {

// Code points of 0x80 to 0x9F; the unassigned five map to themselves.
constexpr char32_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool IsHighByte(unsigned char byte)
{
    // Exactly the range HighControls covers, so byte - 0x80 indexes 0 to 31.
    return byte >= 0x80 && byte <= 0x9F;
}

// The code page byte for a code point, or -1 when it has none.
int CodePointToByte(char32_t c)
{
    // These ranges coincide with Unicode: U+00E9 gives 0xE9, "A" gives 0x41.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<int>(c);
    }
    // A linear search; a code point in 0x80 to 0x9F that the table does not hold gets -1.
    for (int i = 0; i < 32; ++i) {
        if (HighControls[i] == c) {
            return 0x80 + i;
        }
    }
    return -1;
}

}  // namespace

char32_t Cp1252CodePointOf(unsigned char byte)
{
    return IsHighByte(byte) ? HighControls[byte - 0x80] : byte;
}

bool Cp1252IsAssigned(unsigned char byte)
{
    // An unassigned byte of the high range is the only one standing for itself there.
    return !IsHighByte(byte) || HighControls[byte - 0x80] != byte;
}

std::string Cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    // Only an estimate, since a byte above 0x7F takes two or three UTF-8 bytes.
    out.reserve(bytes.size() * 2);
    for (char byte : bytes) {
        AppendUtf8(out, Cp1252CodePointOf(static_cast<unsigned char>(byte)));
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8, std::size_t maxBytes, bool* complete)
{
    std::string out;
    std::size_t pos = 0;
    // One byte per character, so stopping at maxBytes never splits one.
    while (pos < utf8.size() && out.size() < maxBytes) {
        std::size_t length = 1;
        const long c = DecodeUtf8At(utf8, pos, &length);
        const int byte = c < 0 ? -1 : CodePointToByte(static_cast<char32_t>(c));
        out += byte < 0 ? '?' : static_cast<char>(byte);
        pos += length;
    }
    // For "abc" with maxBytes 2 the output is "ab" and *complete is false.
    if (complete != nullptr) {
        *complete = pos >= utf8.size();
    }
    return out;
}

std::size_t Utf8PrefixLength(std::string_view utf8, std::size_t maxBytes)
{
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        std::size_t length = 1;
        DecodeUtf8At(utf8, pos, &length);
        // For "aé" (1 + 2 bytes) and maxBytes 2 this stops at 1.
        if (pos + length > maxBytes) {
            break;
        }
        pos += length;
    }
    return pos;
}

bool Utf8ToExactCp1252(std::string_view utf8, std::string* bytes)
{
    // On false, bytes holds the part converted before the failing character.
    bytes->clear();
    for (std::size_t pos = 0; pos < utf8.size();) {
        std::size_t length = 1;
        const long c = DecodeUtf8At(utf8, pos, &length);
        const int byte = c < 0 ? -1 : CodePointToByte(static_cast<char32_t>(c));
        if (byte < 0) {
            return false;
        }
        *bytes += static_cast<char>(byte);
        pos += length;
    }
    return true;
}

std::size_t Utf8ToCp1252Into(std::string_view utf8, char* out, std::size_t capacity, bool* exact)
{
    *exact = true;
    std::size_t written = 0;
    // Input past capacity is never looked at, so *exact speaks only for the bytes written.
    for (std::size_t pos = 0; pos < utf8.size() && written < capacity;) {
        std::size_t length = 1;
        const long c = DecodeUtf8At(utf8, pos, &length);
        const int byte = c < 0 ? -1 : CodePointToByte(static_cast<char32_t>(c));
        if (byte < 0) {
            *exact = false;
        }
        out[written++] = byte < 0 ? '?' : static_cast<char>(byte);
        pos += length;
    }
    return written;
}
