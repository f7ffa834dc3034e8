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

// The values a settings file holds, in file order. A line or a value that
// cannot be parsed is left out; it never stops the others from being read.
StoredSettingsValues ParseSettingsFile(std::string_view text);

// The file text for the values, in their order. Written over original (the
// file as it was), which keeps everything else it holds as it was written:
// comments, blank lines, other groups and keys, values that cannot be read.
std::string FormatSettingsFile(const StoredSettingsValues& values, std::string_view original = {});
