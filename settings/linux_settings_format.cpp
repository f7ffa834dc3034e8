// The settings file's format: parsing and formatting the key file, with
// GLib's key-file parser. No file is touched here.
#include "settings/linux_settings_format.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>

#include <glib.h>

#include "util/cp1252.h"

namespace {

constexpr const char* DwordName = "REG_DWORD";
constexpr const char* StringName = "REG_SZ";

struct KeyFileDeleter {
    void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
using KeyFilePtr = std::unique_ptr<GKeyFile, KeyFileDeleter>;

struct GFreeDeleter {
    void operator()(void* p) const { g_free(p); }
};
using GText = std::unique_ptr<char, GFreeDeleter>;

bool LoadsAsKeyFile(const std::string& text)
{
    KeyFilePtr file(g_key_file_new());
    return g_key_file_load_from_data(file.get(), text.data(), text.size(), G_KEY_FILE_NONE, nullptr);
}

// Drops every line the key file parser would refuse, so one bad line costs
// only itself. Keys after a refused group line are dropped too: they would
// otherwise land in the group before it.
std::string KeepParsableLines(std::string_view text)
{
    std::string kept;
    bool inGroup = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string line(text.substr(start, end - start));
        start = end + 1;

        const std::size_t first = line.find_first_not_of(" \t\r\f\v");
        if (line.find('\0') != std::string::npos) {
            continue;
        }
        if (first == std::string::npos || line[first] == '#') {
            kept += line + '\n';
        } else if (line[first] == '[') {
            inGroup = LoadsAsKeyFile(line + '\n');
            if (inGroup) {
                kept += line + '\n';
            }
        } else if (inGroup && LoadsAsKeyFile("[g]\n" + line + '\n')) {
            kept += line + '\n';
        }
    }
    return kept;
}

bool ParseInteger(const char* text, int64_t minimum, int64_t maximum, int64_t* value)
{
    const char* end = text + std::strlen(text);
    int64_t parsed = 0;
    const auto [ptr, ec] = std::from_chars(text, end, parsed);
    if (ec != std::errc() || ptr != end || ptr == text || parsed < minimum || parsed > maximum) {
        return false;
    }
    *value = parsed;
    return true;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseHex(std::string_view hex, std::string* bytes)
{
    if (hex.size() % 2 != 0) {
        return false;
    }
    bytes->clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        *bytes += static_cast<char>(high * 16 + low);
    }
    return true;
}

std::string ToHex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// The string of a key, or null when the key is missing, not UTF-8 or holds
// an escape GLib refuses (a backslash at the end), of which GLib would hand
// over what it could read.
GText GetString(GKeyFile* file, const char* group, const char* key)
{
    GError* error = nullptr;
    GText text(g_key_file_get_string(file, group, key, &error));
    if (error != nullptr) {
        g_error_free(error);
        return nullptr;
    }
    return text;
}

// A DWORD's Data: a signed decimal for 4 bytes, 0 to 255 for 1 byte.
bool DecodeDword(const char* data, int64_t size, std::string* bytes)
{
    int64_t number = 0;
    if (size == 4 && ParseInteger(data, INT32_MIN, INT32_MAX, &number)) {
        const auto bits = static_cast<uint32_t>(static_cast<int32_t>(number));
        bytes->assign({static_cast<char>(bits & 0xFF), static_cast<char>((bits >> 8) & 0xFF),
                       static_cast<char>((bits >> 16) & 0xFF), static_cast<char>(bits >> 24)});
        return true;
    }
    if (size == 1 && ParseInteger(data, 0, 255, &number)) {
        bytes->assign(1, static_cast<char>(number));
        return true;
    }
    return false;
}

// One group: its Type and Length, then its data as Hex, or as Data (and a
// string's Tail) read by the type.
bool DecodeValue(GKeyFile* file, const char* group, StoredSettingsValue* value)
{
    const GText type = GetString(file, group, "Type");
    const GText length = GetString(file, group, "Length");
    if (type == nullptr || length == nullptr) {
        return false;
    }
    if (std::strcmp(type.get(), DwordName) == 0) {
        value->type = SettingsValueType::Dword;
    } else if (std::strcmp(type.get(), StringName) == 0) {
        value->type = SettingsValueType::String;
    } else {
        return false;
    }
    int64_t size = 0;
    if (!ParseInteger(length.get(), 0, MaxStoredValueBytes, &size)) {
        return false;
    }
    value->name = group;

    if (const GText hex = GetString(file, group, "Hex")) {
        if (!ParseHex(hex.get(), &value->data) || value->data.size() != static_cast<std::size_t>(size)) {
            return false;
        }
        if (value->type == SettingsValueType::String) {
            // Windows-1252 bytes, up to their zero.
            value->data = Cp1252ToUtf8(std::string_view(value->data).substr(0, value->data.find('\0')));
            value->units = static_cast<uint32_t>(size);
        }
        return true;
    }
    const GText data = GetString(file, group, "Data");
    if (value->type == SettingsValueType::String) {
        // GLib hands over only well-formed UTF-8; how long the text may be
        // is the store's rule. A text of any length is read, as far as the
        // longest value at a character's start: far more than is ever shown.
        value->data = data != nullptr ? data.get() : "";
        if (value->data.size() > MaxStoredValueBytes) {
            std::size_t cut = MaxStoredValueBytes;
            while (cut > 0 && (static_cast<unsigned char>(value->data[cut]) & 0xC0) == 0x80) {
                --cut;
            }
            value->data.resize(cut);
        }
        value->units = static_cast<uint32_t>(size);
        return data != nullptr || size == 0;
    }
    if (size == 0) {
        value->data.clear();
        return data == nullptr || data.get()[0] == '\0';
    }
    if (data == nullptr) {
        return false;
    }
    return DecodeDword(data.get(), size, &value->data);
}

// Text that shows as itself in the file: printable and assigned in the code page.
bool IsReadableText(std::string_view bytes)
{
    for (char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        if (b < 0x20 || b == 0x7F || !Cp1252IsAssigned(b)) {
            return false;
        }
    }
    return true;
}

// A string: its Length in characters, then its text as Data; a text in
// Windows-1252 that has control characters as Hex, its bytes zero-filled to
// Length, which is what was always written for it.
void EncodeString(GKeyFile* file, const char* group, const StoredSettingsValue& value)
{
    g_key_file_set_string(file, group, "Length", std::to_string(value.units).c_str());
    if (value.units == 0 && value.data.empty()) {
        return;
    }
    std::string bytes;
    if (Utf8ToExactCp1252(value.data, &bytes) && !IsReadableText(bytes) && bytes.size() < value.units) {
        bytes.resize(value.units, '\0');
        g_key_file_set_string(file, group, "Hex", ToHex(bytes).c_str());
        return;
    }
    g_key_file_set_string(file, group, "Data", value.data.c_str());
}

void EncodeValue(GKeyFile* file, const StoredSettingsValue& value)
{
    const char* group = value.name.c_str();
    const std::string_view data = value.data;
    g_key_file_set_string(file, group, "Type", value.type == SettingsValueType::Dword ? DwordName : StringName);
    if (value.type == SettingsValueType::String) {
        EncodeString(file, group, value);
        return;
    }
    g_key_file_set_string(file, group, "Length", std::to_string(data.size()).c_str());
    if (data.empty()) {
        return;
    }

    if (value.type == SettingsValueType::Dword && data.size() == 4) {
        uint32_t bits = 0;
        for (int i = 3; i >= 0; --i) {
            bits = (bits << 8) | static_cast<unsigned char>(data[i]);
        }
        g_key_file_set_string(file, group, "Data", std::to_string(static_cast<int32_t>(bits)).c_str());
        return;
    }
    if (value.type == SettingsValueType::Dword && data.size() == 1) {
        g_key_file_set_string(file, group, "Data", std::to_string(static_cast<unsigned char>(data[0])).c_str());
        return;
    }
    g_key_file_set_string(file, group, "Hex", ToHex(data).c_str());
}

// The file's text as a key file; one the parser refuses as a whole loses
// only the lines it refuses. Null when even that does not load.
KeyFilePtr LoadKeyFile(std::string_view text, GKeyFileFlags flags)
{
    text = WithoutByteOrderMark(text);
    KeyFilePtr file(g_key_file_new());
    if (!g_key_file_load_from_data(file.get(), text.data(), text.size(), flags, nullptr)) {
        const std::string kept = KeepParsableLines(text);
        file.reset(g_key_file_new());
        if (!g_key_file_load_from_data(file.get(), kept.data(), kept.size(), flags, nullptr)) {
            return nullptr;
        }
    }
    return file;
}

}  // namespace

StoredSettingsValues ParseSettingsFile(std::string_view text)
{
    const KeyFilePtr file = LoadKeyFile(text, G_KEY_FILE_NONE);
    if (file == nullptr) {
        return {};
    }
    StoredSettingsValues values;
    gchar** groups = g_key_file_get_groups(file.get(), nullptr);
    for (gchar** group = groups; *group != nullptr; ++group) {
        StoredSettingsValue value;
        if (DecodeValue(file.get(), *group, &value)) {
            values.push_back(std::move(value));
        }
    }
    g_strfreev(groups);
    return values;
}

std::string FormatSettingsFile(const StoredSettingsValues& values)
{
    KeyFilePtr file(g_key_file_new());
    for (const StoredSettingsValue& value : values) {
        EncodeValue(file.get(), value);
    }
    if (!values.empty()) {
        g_key_file_set_comment(file.get(), nullptr, nullptr,
                               " Orinthal settings: one group per value, with its type, its data\n"
                               " length in bytes and its data (Tail and Hex are hexadecimal bytes).",
                               nullptr);
    }
    gsize length = 0;
    const GText text(g_key_file_to_data(file.get(), &length, nullptr));
    return std::string(text.get(), length);
}

std::vector<SettingsKeyLine> EncodedKeyLines(const StoredSettingsValue& value)
{
    KeyFilePtr file(g_key_file_new());
    EncodeValue(file.get(), value);
    std::vector<SettingsKeyLine> lines;
    for (const char* key : OwnedSettingsKeys) {
        // The value as it stands in the file, escapes and all.
        if (const GText text{g_key_file_get_value(file.get(), value.name.c_str(), key, nullptr)}) {
            lines.push_back({key, std::string(key) + "=" + text.get()});
        }
    }
    return lines;
}

bool SettingsFileLoadsWhole(std::string_view text)
{
    return LoadsAsKeyFile(std::string(WithoutByteOrderMark(text)));
}
