// Saving over a settings file the user may have edited by hand: the lines of
// the values' own keys are written, and nothing else of the file changes.
// Which group a line belongs to is decided as the reader decides it
// (linux_settings_format.cpp), and the result is read back before it is
// given out, so that what is saved is what the saver will read.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "settings/linux_settings_format.h"

namespace {

struct Line {
    std::string text;  // without its end
    std::string end;   // "\n", "\r\n", or "" for a last line without one
    bool removed = false;
    std::vector<std::string> after;  // lines added after it, without their ends
};

std::vector<Line> SplitLines(std::string_view text)
{
    std::vector<Line> lines;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        Line line;
        if (newline == std::string_view::npos) {
            line.text = std::string(text);
            text = {};
        } else {
            line.text = std::string(text.substr(0, newline));
            line.end = "\n";
            text.remove_prefix(newline + 1);
            if (!line.text.empty() && line.text.back() == '\r') {
                line.text.pop_back();
                line.end = "\r\n";
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool IsControl(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
}

enum class LineKind { Other, Group, BadGroup, Key };

struct Meaning {
    LineKind kind = LineKind::Other;
    std::string_view name;  // the group's or the key's
};

// What the parser makes of a line. A file it takes whole has its lines cut at
// a zero byte; one read line by line loses a line with a zero byte, and the
// group before it goes on.
Meaning Classify(std::string_view line, bool wholeFile)
{
    if (const std::size_t zero = line.find('\0'); zero != std::string_view::npos) {
        if (!wholeFile) {
            return {};
        }
        line = line.substr(0, zero);
    }
    while (!line.empty() && IsSpace(line.front())) {
        line.remove_prefix(1);
    }
    if (line.empty() || line.front() == '#') {
        return {};
    }
    if (line.front() == '[') {
        const std::size_t close = line.find(']');
        if (close == std::string_view::npos) {
            return {LineKind::BadGroup, {}};
        }
        const std::string_view name = line.substr(1, close - 1);
        const std::string_view rest = line.substr(close + 1);
        const bool valid = !name.empty() && name.find('[') == std::string_view::npos &&
                           std::none_of(name.begin(), name.end(), IsControl) &&
                           rest.find_first_not_of(" \t") == std::string_view::npos;
        return {valid ? LineKind::Group : LineKind::BadGroup, name};
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return {};
    }
    std::string_view key = line.substr(0, equals);
    while (!key.empty() && IsSpace(key.back())) {
        key.remove_suffix(1);
    }
    return {LineKind::Key, key};
}

bool IsOwnedKey(std::string_view key)
{
    return std::any_of(std::begin(OwnedSettingsKeys), std::end(OwnedSettingsKeys),
                       [&](const char* owned) { return key == owned; });
}

// Where each line stands: the group it is in ("" for none) and, for a line of
// an owned key, that key.
struct Place {
    std::string group;
    std::string ownedKey;
    bool header = false;  // the line opens its group
};

std::vector<Place> PlaceLines(const std::vector<Line>& lines, bool wholeFile)
{
    std::vector<Place> places(lines.size());
    std::string group;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // An editor's byte-order mark is not part of the first line.
        const std::string_view text = i == 0 ? WithoutByteOrderMark(lines[i].text) : std::string_view(lines[i].text);
        const Meaning meaning = Classify(text, wholeFile);
        if (meaning.kind == LineKind::Group) {
            group = meaning.name;
            places[i].header = true;
        } else if (meaning.kind == LineKind::BadGroup) {
            group.clear();  // its keys are read with no group
        } else if (meaning.kind == LineKind::Key && !group.empty() && IsOwnedKey(meaning.name)) {
            places[i].ownedKey = meaning.name;
        }
        places[i].group = group;
    }
    return places;
}

// Writes the value's key lines over its owned lines: each key at its first
// line, its other lines and those of keys no longer written removed, a
// missing key added after the value's last line (or its group's first line).
// False when the file has no group of the value's name.
bool WriteValue(const StoredSettingsValue& value, std::vector<Line>& lines, const std::vector<Place>& places)
{
    const std::vector<SettingsKeyLine> keys = EncodedKeyLines(value);
    std::vector<bool> written(keys.size(), false);
    std::size_t header = lines.size();
    std::size_t last = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (places[i].group != value.name) {
            continue;
        }
        if (places[i].header && header == lines.size()) {
            header = i;
        }
        if (places[i].ownedKey.empty()) {
            continue;
        }
        const auto key = std::find_if(keys.begin(), keys.end(),
                                      [&](const SettingsKeyLine& k) { return k.key == places[i].ownedKey; });
        const std::size_t k = static_cast<std::size_t>(key - keys.begin());
        if (key == keys.end() || written[k]) {
            lines[i].removed = true;
            continue;
        }
        lines[i].text = key->line;
        written[k] = true;
        last = i;
    }
    if (header == lines.size()) {
        return false;
    }
    Line& before = lines[last != lines.size() ? last : header];
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (!written[k]) {
            before.after.push_back(keys[k].line);
        }
    }
    return true;
}

}  // namespace

bool EditSettingsFile(const StoredSettingsValues& values, std::string_view original, std::string* text,
                      std::string* problem)
{
    if (original.empty()) {
        *text = FormatSettingsFile(values);
        return true;
    }
    std::vector<Line> lines = SplitLines(original);
    const std::vector<Place> places = PlaceLines(lines, SettingsFileLoadsWhole(original));
    const StoredSettingsValues before = ParseSettingsFile(original);
    std::vector<const StoredSettingsValue*> newGroups;
    for (const StoredSettingsValue& value : values) {
        // A value the file holds as it is stays as the user wrote it.
        if (std::any_of(before.begin(), before.end(), [&](const auto& old) { return SameStoredValue(old, value); })) {
            continue;
        }
        if (!WriteValue(value, lines, places)) {
            newGroups.push_back(&value);
        }
    }

    // New lines end as the file's lines do.
    const auto ended = std::find_if(lines.begin(), lines.end(), [](const Line& l) { return !l.end.empty(); });
    const std::string end = ended != lines.end() ? ended->end : "\n";
    std::string edited;
    for (const Line& line : lines) {
        if (!line.removed) {
            edited += line.text;
            edited += line.after.empty() && line.end.empty() ? "" : (line.end.empty() ? end : line.end);
        }
        for (const std::string& added : line.after) {
            edited += added + end;
        }
    }
    for (const StoredSettingsValue* value : newGroups) {
        if (!edited.empty() && !edited.ends_with('\n')) {
            edited += end;
        }
        if (!edited.empty() && !edited.ends_with(end + end) && edited != end) {
            edited += end;
        }
        edited += "[" + value->name + "]" + end;
        for (const SettingsKeyLine& key : EncodedKeyLines(*value)) {
            edited += key.line + end;
        }
    }

    // What the saver will read must be what was saved.
    const StoredSettingsValues after = ParseSettingsFile(edited);
    for (const StoredSettingsValue& value : values) {
        const auto read = std::find_if(after.begin(), after.end(), [&](const auto& v) { return v.name == value.name; });
        if (read == after.end() || !SameStoredValue(*read, value)) {
            *problem = "a line of the group [" + value.name + "] would hide the new value (" +
                       "a group or key the settings file holds twice, or a line with a zero byte); " +
                       "correct or remove that group by hand and save again";
            return false;
        }
    }
    *text = std::move(edited);
    return true;
}
