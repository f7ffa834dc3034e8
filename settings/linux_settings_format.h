#pragma once
// The Linux settings file. One group per stored value, named like the value,
// with its type, its data length in bytes and its data:
//
//   [Number]            [Text]
//   Type=REG_DWORD      Type=REG_SZ
//   Length=4            Length=70
//   Data=2000           Data=Starry Starry Night
//
// A DWORD of 4 bytes is written as a signed decimal, one of 1 byte as 0 to
// 255; a DWORD of another length as Hex, its bytes in hex. A string's
// Length counts characters (the text, its zero and the zeros after it) and
// its Data is the text in UTF-8. A text all in Windows-1252 but with control
// characters is written as Hex, its Windows-1252 bytes zero-filled to
// Length, as it always was. Reading takes a string's text from Data, or
// from Hex as Windows-1252 up to its first zero; a Tail (the bytes after
// the zero, written by older versions) has no meaning and is passed over.
//
// The parser and the formatter are pure functions over strings (the fuzzer's
// target); the file's place and its reading and replacement live in
// linux_settings_file.cpp.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_backend.h"

// The largest data length a value may have; longer ones count as unreadable.
inline constexpr std::size_t MaxStoredValueBytes = 4096;
// A settings file larger than this is not read at all, and a save that would
// make it larger is refused (the old file stays), so what we write we read.
inline constexpr std::size_t MaxSettingsFileBytes = 256 * 1024;

struct StoredSettingsValue {
    std::string name;
    SettingsValueType type;
    // A DWORD's raw bytes (their count is the stored length); a string's
    // text in UTF-8, its stored length in units.
    std::string data;
    uint32_t units = 0;
};

using StoredSettingsValues = std::vector<StoredSettingsValue>;

inline bool SameStoredValue(const StoredSettingsValue& a, const StoredSettingsValue& b)
{
    return a.name == b.name && a.type == b.type && a.data == b.data && a.units == b.units;
}

// The values a settings file holds, in file order. A line or a value that
// cannot be parsed is left out; it never stops the others from being read.
StoredSettingsValues ParseSettingsFile(std::string_view text);

// The file text for the values, in their order, as a new file.
std::string FormatSettingsFile(const StoredSettingsValues& values);

// The keys of a value's group that belong to the value: a save writes these
// and no other line of the file.
inline constexpr const char* OwnedSettingsKeys[] = {"Type", "Length", "Data", "Hex", "Tail"};

// One key of a value's group as a save writes it: "Key=text", escaped as the
// parser reads it.
struct SettingsKeyLine {
    std::string key;
    std::string line;
};
// The lines of the value's owned keys, in the order they are written.
std::vector<SettingsKeyLine> EncodedKeyLines(const StoredSettingsValue& value);

// Whether the key-file parser takes the text whole (a byte-order mark at the
// start passed over). One it refuses is read line by line: each line it
// refuses is left out, and the keys after a group line it refuses with it.
bool SettingsFileLoadsWhole(std::string_view text);

// The text without one UTF-8 byte-order mark at its start.
inline std::string_view WithoutByteOrderMark(std::string_view text)
{
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    return text.substr(0, ByteOrderMark.size()) == ByteOrderMark ? text.substr(ByteOrderMark.size()) : text;
}

// The values written over original, the file as it was (a hand-edited one
// included): only the lines of their owned keys in their groups change, and
// each missing key or group is added; every other byte stays as it was
// (comments, blank lines, other groups and keys, lines the parser refuses,
// zero bytes, a byte-order mark, CRLF line ends, bytes that are not UTF-8).
// A value the file holds as it is keeps its lines. False, with the reason in
// one line, when the text would not read back as these values; nothing is to
// be written then. An empty original gives a new file.
bool EditSettingsFile(const StoredSettingsValues& values, std::string_view original, std::string* text,
                      std::string* problem);
