// The settings store through the Linux backend, pointed at a temporary
// folder with XDG_CONFIG_HOME.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>

#include <chrono>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "settings/linux_settings_file.h"
#include "util/posix_file_replace.h"
#include "settings/settings_store.h"
#include "tests/settings/settings_store_contract.h"
#include "tests/support/read_file.h"

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The key file as a store of the contract suite: a folder of its own.
class SettingsFileStore {
public:
    SettingsFileStore()
    {
        char pattern[] = "/tmp/orinthal-settings-XXXXXX";
        if (mkdtemp(pattern) != nullptr) {
            folder_ = pattern;
        }
        setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    }
    ~SettingsFileStore()
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    bool Empty() const { return !folder_.empty() && fs::is_empty(folder_); }
    void StoreNumber(const char* name, const std::vector<unsigned char>& bytes)
    {
        static const char digits[] = "0123456789abcdef";
        std::string hex;
        for (unsigned char b : bytes) {
            hex += digits[b >> 4];
            hex += digits[b & 15];
        }
        values_[name] = "Type=REG_DWORD\nLength=" + std::to_string(bytes.size()) + "\nHex=" + hex + "\n";
        std::string text;
        for (const auto& [key, value] : values_) {
            text += "[" + key + "]\n" + value;
        }
        WriteFile(folder_ / "orinthal" / "settings", text);
    }

private:
    fs::path folder_;
    std::map<std::string, std::string> values_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(KeyFile, SettingsStoreContract, SettingsFileStore);

class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/orinthal-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path SettingsFile() const { return folder_ / "orinthal" / "settings"; }

    // Loads a hand-written file into a record that starts from the defaults.
    SaverSettings LoadFrom(const std::string& text)
    {
        WriteFile(SettingsFile(), text);
        stored = DefaultSettings();
        LoadSettings(stored);
        return stored;
    }

    fs::path folder_;
    SaverSettings stored = DefaultSettings();  // what is loaded and saved
};

TEST_F(SettingsStore, NeitherXdgNorHomeMeansNoStore)
{
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    stored.Number = 4321;
    LoadSettings(stored);
    EXPECT_EQ(stored.Number, 2000);
    SaveSettings(stored);  // nowhere to write: silently nothing
    if (!home.empty()) {
        setenv("HOME", home.c_str(), 1);
    }
}

TEST_F(SettingsStore, HomeConfigIsTheFallback)
{
    unsetenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    const std::string saved = home ? home : "";
    setenv("HOME", folder_.c_str(), 1);
    stored.Number = 3333;
    SaveSettings(stored);
    EXPECT_TRUE(fs::exists(folder_ / ".config" / "orinthal" / "settings"));
    stored = DefaultSettings();
    LoadSettings(stored);
    EXPECT_EQ(stored.Number, 3333);
    setenv("HOME", saved.c_str(), 1);
}

// A full text of 69 characters of several scripts comes back as saved (the
// contract suite has every other field and text).
TEST_F(SettingsStore, FullTextOfSeveralScriptsRoundTrips)
{
    std::string text;
    const char* characters[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xC2\x81", "\xD0\x96", "\xCE\xA9",
                                "\xE3\x81\x8B", "\xD8\xB9", "\xF0\x9F\x8C\x8C", "a"};
    for (int i = 0; i < 69; ++i) text += characters[i % std::size(characters)];
    SaverSettings written = DefaultSettings();
    std::memset(written.Text, 0, TextFieldBytes);
    std::memcpy(written.Text, text.data(), text.size());
    stored = written;
    SaveSettings(stored);
    std::memset(&stored, 0xAA, sizeof stored);
    LoadSettings(stored);
    ExpectSameStoredSettings(written, stored);
}

TEST_F(SettingsStore, SaveWritesNamesTypesAndLengthsReadably)
{
    SaveSettings(stored);
    const std::string text = ReadFile(SettingsFile());
    const StoredSettingsValues values = ParseSettingsFile(text);
    struct Expected {
        const char* name;
        SettingsValueType type;
        std::size_t length;
    };
    const Expected table[] = {
        {"Number", SettingsValueType::Dword, 4},     {"Background", SettingsValueType::Dword, 1},
        {"TextOn", SettingsValueType::Dword, 1},     {"Text", SettingsValueType::String, 70},
        {"RotateX", SettingsValueType::Dword, 1},    {"RotateY", SettingsValueType::Dword, 1},
        {"RotateZ", SettingsValueType::Dword, 1},    {"RotateSpeed", SettingsValueType::Dword, 4},
        {"TravelSpeed", SettingsValueType::Dword, 4}, {"CycleLength", SettingsValueType::Dword, 4},
    };
    ASSERT_EQ(values.size(), std::size(table));
    for (std::size_t i = 0; i < std::size(table); ++i) {
        SCOPED_TRACE(table[i].name);
        EXPECT_EQ(values[i].name, table[i].name);  // in the order written
        EXPECT_EQ(values[i].type, table[i].type);
        EXPECT_EQ(table[i].type == SettingsValueType::String ? values[i].units : values[i].data.size(),
                  table[i].length);
    }
    EXPECT_NE(text.find("[Number]\nType=REG_DWORD\nLength=4\nData=2000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Background]\nType=REG_DWORD\nLength=1\nData=1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Text]\nType=REG_SZ\nLength=70\nData=Starry Starry Night\n"), std::string::npos) << text;
}

TEST_F(SettingsStore, FolderIsCreatedPrivate)
{
    SaveSettings(stored);
    struct stat info {};
    ASSERT_EQ(stat(SettingsFile().parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(SettingsStore, FlagsStoredAsTwoStayTwo)
{
    // Every reader treats a nonzero flag as on; the store keeps the 2.
    const SaverSettings loaded = LoadFrom(
        "[Background]\nType=REG_DWORD\nLength=1\nData=2\n"
        "[TextOn]\nType=REG_DWORD\nLength=1\nData=2\n"
        "[RotateZ]\nType=REG_DWORD\nLength=1\nData=0\n");
    EXPECT_EQ(loaded.Background, 2);
    EXPECT_EQ(loaded.TextOn, 2);
    EXPECT_EQ(loaded.RotateZ, 0);
    SaveSettings(stored);
    stored = DefaultSettings();
    LoadSettings(stored);
    EXPECT_EQ(stored.TextOn, 2);
}

// A flag read from a wider number is saved as one byte again.
TEST_F(SettingsStore, WideFlagsAreSavedAsOneByte)
{
    // 256 as a DWORD: its low byte alone would be off.
    EXPECT_EQ(LoadFrom("[Background]\nType=REG_DWORD\nLength=4\nData=256\n").Background, 1);
    SaveSettings(stored);
    const std::string text = ReadFile(SettingsFile());
    EXPECT_NE(text.find("[Background]\nType=REG_DWORD\nLength=1\nData=1\n"), std::string::npos) << text;
}

TEST_F(SettingsStore, StoredKindsAndLengths)
{
    // A DWORD of another length gives its leading bytes and leaves the rest
    // of the field; a number or flag stored as a string is its decimal
    // value; a text stored as anything but a string is no text.
    const SaverSettings loaded = LoadFrom(
        "[Background]\nType=REG_SZ\nLength=2\nData=0\n"
        "[TextOn]\nType=REG_DWORD\nLength=1\nHex=02\n"
        "[RotateX]\nType=REG_SZ\nLength=4\nData= 300\n"             // wider than a byte: on
        "[RotateY]\nType=REG_SZ\nLength=4\nData=yes\n"              // no number: the default stays
        "[Number]\nType=REG_DWORD\nLength=1\nData=7\n"             // low byte of 2000 (0x7D0) only
        "[RotateSpeed]\nType=REG_SZ\nLength=3\nData=12\n"
        "[CycleLength]\nType=REG_DWORD\nLength=4\nData=-40\n"      // kept as stored, no clamping
        "[Text]\nType=REG_DWORD\nLength=4\nHex=41424344\n");
    EXPECT_EQ(loaded.Background, 0);
    EXPECT_EQ(loaded.TextOn, 2);
    EXPECT_EQ(loaded.RotateX, 1);
    EXPECT_EQ(loaded.RotateY, 1);
    EXPECT_EQ(loaded.Number, 0x707);
    EXPECT_EQ(loaded.RotateSpeed, 12);
    EXPECT_EQ(loaded.CycleLength, -40);
    EXPECT_STREQ(loaded.Text, "Starry Starry Night");
}

TEST_F(SettingsStore, SaveLeavesNothingOfALongerText)
{
    std::strcpy(stored.Text, "A much longer text than the next one");
    SaveSettings(stored);
    std::memset(stored.Text, 0, TextFieldBytes);
    std::strcpy(stored.Text, "\xD0\x9C\xD0\xB8\xD1\x80");
    SaveSettings(stored);
    const std::string text = ReadFile(SettingsFile());
    EXPECT_NE(text.find("[Text]\nType=REG_SZ\nLength=70\nData=\xD0\x9C\xD0\xB8\xD1\x80\n\n[RotateX]"), std::string::npos)
        << text;
}

TEST_F(SettingsStore, TextIsAlwaysTerminated)
{
    struct Case {
        const char* name;
        std::string file;
        std::string character;  // the 69 characters the text holds after the load
    };
    const Case cases[] = {
        {"70 characters", "[Text]\nType=REG_SZ\nLength=70\nData=" + std::string(70, 'A') + "\n", "A"},
        {"longer than its length", "[Text]\nType=REG_SZ\nLength=70\nData=" + std::string(80, 'B') + "\n", "B"},
        {"Cyrillic, longer than the limit", "[Text]\nType=REG_SZ\nLength=70\nData=" + [] {
             std::string t;
             for (int i = 0; i < 100; ++i) t += "\xD0\x96";
             return t;
         }() + "\n", "\xD0\x96"},
        {"70 hex bytes without a zero", "[Text]\nType=REG_SZ\nLength=70\nHex=" + std::string(140, 'c') + "\n", "\xC3\x8C"},
        {"64 KiB", "[Text]\nType=REG_SZ\nLength=70\nData=" + std::string(64 * 1024, 'C') + "\n", "C"},
        {"200 KiB of Cyrillic", "[Text]\nType=REG_SZ\nLength=70\nData=" + [] {
             std::string t;
             for (int i = 0; i < 100 * 1024; ++i) t += "\xD0\x96";
             return t;
         }() + "\n", "\xD0\x96"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SaverSettings loaded = LoadFrom(c.file);
        std::string expected;
        for (int i = 0; i < 69; ++i) expected += c.character;
        EXPECT_EQ(std::string(loaded.Text), expected);
    }
}

TEST_F(SettingsStore, DamagedFilesLoadWhatTheyCan)
{
    // Number and RotateSpeed are always well-formed; each case damages the
    // other values in a different way.
    const std::string good =
        "[Number]\nType=REG_DWORD\nLength=4\nData=4000\n"
        "[RotateSpeed]\nType=REG_DWORD\nLength=4\nData=3\n";
    struct Case {
        const char* name;
        std::string file;
        std::function<void(SaverSettings&)> expect;  // changes from the defaults besides good's
    };
    const Case cases[] = {
        {"stray line between groups", good + "this is not a key file\n[TextOn]\nType=REG_DWORD\nLength=1\nData=1\n",
         [](SaverSettings& s) { s.TextOn = 1; }},
        {"broken group header keeps its keys away from the group before",
         good + "[TextOn\nType=REG_DWORD\nLength=1\nData=1\n[CycleLength]\nType=REG_DWORD\nLength=4\nData=99\n",
         [](SaverSettings& s) { s.CycleLength = 99; }},
        {"truncated in the middle of a value", good + "[Text]\nType=REG_SZ\nLen", {}},
        {"number that is not a number", good + "[CycleLength]\nType=REG_DWORD\nLength=4\nData=12abc\n", {}},
        {"number beyond 32 bits", good + "[CycleLength]\nType=REG_DWORD\nLength=4\nData=99999999999\n", {}},
        {"flag beyond a byte", good + "[TextOn]\nType=REG_DWORD\nLength=1\nData=256\n", {}},
        {"unknown type", good + "[TextOn]\nType=REG_BINARY\nLength=1\nData=1\n", {}},
        {"missing type", good + "[TextOn]\nLength=1\nData=1\n", {}},
        {"absurd length", good + "[Text]\nType=REG_SZ\nLength=999999\nData=x\n", {}},
        {"negative length", good + "[Text]\nType=REG_SZ\nLength=-1\nData=x\n", {}},
        {"odd hex", good + "[TextOn]\nType=REG_DWORD\nLength=1\nHex=1\n", {}},
        {"hex of the wrong length", good + "[TextOn]\nType=REG_DWORD\nLength=1\nHex=0101\n", {}},
        {"text longer than its length", good + "[Text]\nType=REG_SZ\nLength=3\nData=abcd\n",
         [](SaverSettings& s) { std::memset(s.Text, 0, TextFieldBytes); std::strcpy(s.Text, "abcd"); }},
        {"tail beyond the length", good + "[Text]\nType=REG_SZ\nLength=4\nData=ab\nTail=4142\n",
         [](SaverSettings& s) { std::memset(s.Text, 0, TextFieldBytes); std::strcpy(s.Text, "ab"); }},
        {"invalid UTF-8 text", good + "[Text]\nType=REG_SZ\nLength=70\nData=\xff\xfe\n", {}},
        {"binary junk with zero bytes", good + std::string("\0\x01\x02[\xff]\n=\n\0\0", 12) + "\n[TextOn]\nType=REG_DWORD\nLength=1\nData=1\n",
         [](SaverSettings& s) { s.TextOn = 1; }},
        {"keys before any group", "Type=REG_DWORD\nData=5\n" + good, {}},
        {"CRLF line ends", "[Number]\r\nType=REG_DWORD\r\nLength=4\r\nData=4000\r\n[RotateSpeed]\nType=REG_DWORD\nLength=4\nData=3\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SaverSettings loaded = LoadFrom(c.file);
        SaverSettings expected = DefaultSettings();
        expected.Number = 4000;
        expected.RotateSpeed = 3;
        if (c.expect) {
            c.expect(expected);
        }
        ExpectSameStoredSettings(expected, loaded);
    }
}

TEST_F(SettingsStore, SaveKeepsOtherValuesInTheFile)
{
    WriteFile(SettingsFile(), "[Future]\nType=REG_DWORD\nLength=4\nData=42\n");
    SaveSettings(stored);
    const std::string text = ReadFile(SettingsFile());
    EXPECT_NE(text.find("[Future]"), std::string::npos);
    EXPECT_EQ(ParseSettingsFile(text).size(), 11u);
}

// A save writes the values anew where they stand and keeps everything else
// the file holds as the user wrote it: comments, blank lines, other groups,
// keys of its own, a value whose text GLib cannot read (a backslash at the
// end), a value of ours that cannot be read.
TEST_F(SettingsStore, SaveKeepsWhatTheUserWrote)
{
    const std::string kept[] = {
        "# my saver settings, tuned for the projector\n",
        "[Number]\n# fewer stars: the old laptop\nType=REG_DWORD\nLength=4\nData=",
        "\nNote=set by hand\n",
        "[Future]\nType=REG_SZ\nLength=70\nData=a\\\n",
        "[Odd]\nType=REG_DWORD\nLength=4\nData=not a number\n",
        "# the end\n",
    };
    WriteFile(SettingsFile(), kept[0] + "\n" + kept[1] + "1500" + kept[2] + "\n" + kept[3] + "\n" + kept[4] + "\n" +
                                  kept[5]);
    LoadSettings(stored);
    ASSERT_EQ(stored.Number, 1500);
    stored.Number = 4321;
    std::string problem;
    ASSERT_TRUE(SaveSettings(stored, &problem)) << problem;
    const std::string text = ReadFile(SettingsFile());
    EXPECT_EQ(text.rfind(kept[0], 0), 0u) << text;
    EXPECT_NE(text.find(kept[1] + "4321" + kept[2]), std::string::npos) << text;
    for (const std::string& part : {kept[3], kept[4], kept[5]}) {
        EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
    }
    stored = DefaultSettings();
    LoadSettings(stored);
    EXPECT_EQ(stored.Number, 4321);
}

// A file edited by hand keeps every byte a save does not own: only the lines
// of the values' own keys change (here Number's Data, and Text's in one
// case), and the values missing from it are added at the end, in the file's
// own line ends. Lines the key-file parser refuses, and the keys under a
// group line it refuses, are the user's too.
TEST_F(SettingsStore, SaveKeepsEveryByteOfAHandEditedFile)
{
    const std::string added =
        "\n[Background]\nType=REG_DWORD\nLength=1\nData=1\n"
        "\n[TextOn]\nType=REG_DWORD\nLength=1\nData=0\n"
        "\n[Text]\nType=REG_SZ\nLength=70\nData=Starry Starry Night\n"
        "\n[RotateX]\nType=REG_DWORD\nLength=1\nData=1\n"
        "\n[RotateY]\nType=REG_DWORD\nLength=1\nData=1\n"
        "\n[RotateZ]\nType=REG_DWORD\nLength=1\nData=1\n"
        "\n[RotateSpeed]\nType=REG_DWORD\nLength=4\nData=1\n"
        "\n[TravelSpeed]\nType=REG_DWORD\nLength=4\nData=13\n"
        "\n[CycleLength]\nType=REG_DWORD\nLength=4\nData=30\n";
    const std::string number = "[Number]\nType=REG_DWORD\nLength=4\nData=";
    const std::string withoutText = added.substr(0, added.find("\n[Text]")) + added.substr(added.find("\n[RotateX]"));
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::string file;   // as the user left it, Number 1500
        std::string saved;  // after a save of Number 4321
    } cases[] = {
        {"a stray line", number + "1500\nthese are my settings\n", number + "4321\nthese are my settings\n" + added},
        {"a group with brackets in its name, and its keys",
         "[My[Weird]Group]\nColour=blue\n" + number + "1500\n[Odd[Name]]\nData=7\nType=REG_SZ\n",
         "[My[Weird]Group]\nColour=blue\n" + number + "4321\n[Odd[Name]]\nData=7\nType=REG_SZ\n" + added},
        {"a zero byte inside another group's value",
         "[Mine]\nNote=before\0after\n"s + number + "1500\n",
         "[Mine]\nNote=before\0after\n"s + number + "4321\n" + added},
        {"CRLF line ends", "# mine\r\n[Number]\r\nType=REG_DWORD\r\nLength=4\r\nData=1500\r\n",
         "# mine\r\n[Number]\r\nType=REG_DWORD\r\nLength=4\r\nData=4321\r\n" +
             std::regex_replace(added, std::regex("\n"), "\r\n")},
        {"a byte-order mark", "\xEF\xBB\xBF" + number + "1500\n", "\xEF\xBB\xBF" + number + "4321\n" + added},
        {"bytes that are not UTF-8", "# caf\xE9\n" + number + "1500\n[Other]\nName=\xFF\xFE\n",
         "# caf\xE9\n" + number + "4321\n[Other]\nName=\xFF\xFE\n" + added},
        {"keys in its own order and spacing, no line end at the end",
         "[Number]\n  Data = 1500\nLength=4\n# mine\nType=REG_DWORD",
         "[Number]\nData=4321\nLength=4\n# mine\nType=REG_DWORD\n" + added},
        {"a group twice and a key twice",
         number + "1500\n[Mine]\nA=1\n[Number]\nData=1500\nNote=mine\n",
         number + "4321\n[Mine]\nA=1\n[Number]\nNote=mine\n" + added},
        {"a key of another kind than the one written, and one no longer written",
         "[Number]\nType=REG_DWORD\nLength=4\nHex=dc050000\nTail=00\n",
         "[Number]\nType=REG_DWORD\nLength=4\nData=4321\n" + added},
        {"a zero byte inside the text, which the save replaces",
         number + "1500\n[Text]\nType=REG_SZ\nLength=70\nData=Starry\0Night\n# mine\n"s,
         number + "4321\n[Text]\nType=REG_SZ\nLength=70\nData=Night sky\n# mine\n" + withoutText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(SettingsFile(), c.file);
        stored = DefaultSettings();
        LoadSettings(stored);
        ASSERT_EQ(stored.Number, 1500);
        stored.Number = 4321;
        if (c.saved.find("Night sky") != std::string::npos) {
            std::strcpy(stored.Text, "Night sky");
        }
        std::string problem;
        ASSERT_TRUE(SaveSettings(stored, &problem)) << problem;
        EXPECT_EQ(ReadFile(SettingsFile()), c.saved);
        SaverSettings again = DefaultSettings();
        LoadSettings(again);
        ExpectSameStoredSettings(stored, again);
    }
}

// A save that fails half-way (here: the file size limit, which stops writes
// the way a full disk does, also for root) leaves the old file as it was and
// no temporary file behind, and says why. The program that saves ignores
// SIGXFSZ meanwhile, as this test does.
TEST_F(SettingsStore, FailedSaveKeepsTheOldFile)
{
    stored.Number = 1234;
    SaveSettings(stored);
    const std::string before = ReadFile(SettingsFile());
    ASSERT_FALSE(before.empty());

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    tiny.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    stored.Number = 4321;
    std::memset(stored.Text, 'z', TextFieldBytes - 1);
    std::string problem;
    EXPECT_FALSE(SaveSettings(stored, &problem));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_NE(problem.find("file size limit of 64 bytes"), std::string::npos) << problem;

    EXPECT_EQ(ReadFile(SettingsFile()), before);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(SettingsFile().parent_path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "a temporary file was left behind";
    stored = DefaultSettings();
    LoadSettings(stored);
    EXPECT_EQ(stored.Number, 1234);
}

// Anything but a regular file at the settings path is refused at once, never
// waited on (a FIFO with no writer would block an ordinary open for ever):
// the load warns in one line and gives the defaults, a save refuses to
// replace it and says why.
TEST_F(SettingsStore, NonRegularSettingsFileIsRefusedAtOnce)
{
    const fs::path elsewhere = folder_ / "elsewhere";
    fs::create_directories(elsewhere);
    ASSERT_EQ(mkfifo((elsewhere / "fifo").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        fs::file_type left;
    };
    const Case cases[] = {
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, fs::file_type::fifo},
        {"link to a FIFO", [&](const fs::path& p) { fs::create_symlink(elsewhere / "fifo", p); }, fs::file_type::symlink},
        {"directory", [](const fs::path& p) { fs::create_directory(p); }, fs::file_type::directory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(SettingsFile());
        fs::create_directories(SettingsFile().parent_path());
        c.make(SettingsFile());

        stored.Number = 1234;
        testing::internal::CaptureStderr();
        LoadSettings(stored);
        const std::string warning = testing::internal::GetCapturedStderr();
        EXPECT_EQ(stored.Number, 2000);
        EXPECT_NE(warning.find("not a regular file"), std::string::npos) << warning;
        EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;

        std::string problem;
        EXPECT_FALSE(SaveSettings(stored, &problem));
        EXPECT_NE(problem.find("not a regular file"), std::string::npos) << problem;
        EXPECT_EQ(fs::symlink_status(SettingsFile()).type(), c.left);
    }
}

// The read limit and the write limit are the same number: a file of exactly
// the limit is read, one byte more is not; and a save that would take the
// file past it is refused, so the user's values stay readable.
TEST_F(SettingsStore, ReadAndWriteLimitsAgree)
{
    const std::string number = "[Number]\nType=REG_DWORD\nLength=4\nData=1500\n";
    for (const std::size_t size : {MaxSettingsFileBytes, MaxSettingsFileBytes + 1}) {
        std::string text = number + "#";
        text.resize(size - 1, 'x');
        text += '\n';
        stored = DefaultSettings();
        testing::internal::CaptureStderr();
        stored = LoadFrom(text);
        const std::string warning = testing::internal::GetCapturedStderr();
        EXPECT_EQ(stored.Number, size <= MaxSettingsFileBytes ? 1500 : 2000) << size;
        EXPECT_EQ(warning.empty(), size <= MaxSettingsFileBytes) << warning;
    }

    // A file just under the limit that holds Number but not the other nine
    // values: written back with them, it would grow past the limit.
    std::string text = number;
    for (int i = 0; text.size() < MaxSettingsFileBytes - 64; ++i) {
        text += "[Extra" + std::to_string(i) + "]\nType=REG_DWORD\nLength=1\nData=7\n";
    }
    ASSERT_LE(text.size(), MaxSettingsFileBytes);
    EXPECT_EQ(LoadFrom(text).Number, 1500);
    stored.Number = 4000;
    std::string problem;
    EXPECT_FALSE(SaveSettings(stored, &problem));
    EXPECT_NE(problem.find("256 KiB"), std::string::npos) << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
    EXPECT_EQ(ReadFile(SettingsFile()), text);
    stored = DefaultSettings();
    LoadSettings(stored);
    EXPECT_EQ(stored.Number, 1500);
}

// A settings file kept elsewhere (a dotfile repository) and linked in: the
// save replaces the file the link names and leaves the link a link.
TEST_F(SettingsStore, SaveThroughALinkReplacesTheFileItNames)
{
    const fs::path kept = folder_ / "dotfiles" / "orinthal.ini";
    WriteFile(kept, "[Number]\nType=REG_DWORD\nLength=4\nData=1500\n");
    fs::create_directories(SettingsFile().parent_path());
    fs::create_symlink("../dotfiles/orinthal.ini", SettingsFile());
    LoadSettings(stored);
    ASSERT_EQ(stored.Number, 1500);

    stored.Number = 4321;
    std::string problem;
    ASSERT_TRUE(SaveSettings(stored, &problem)) << problem;
    ASSERT_TRUE(fs::is_symlink(SettingsFile()));
    EXPECT_EQ(fs::read_symlink(SettingsFile()), "../dotfiles/orinthal.ini");
    EXPECT_NE(ReadFile(kept).find("Data=4321"), std::string::npos);
    stored = DefaultSettings();
    LoadSettings(stored);
    EXPECT_EQ(stored.Number, 4321);
    for (const fs::path& folder : {kept.parent_path(), SettingsFile().parent_path()}) {
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << folder;
    }
}

// A save removes nothing but what it made itself: no file is removed for
// its name and age alone (a user's own backup restored with its old time,
// a name like the temporary files of older builds, a folder).
TEST_F(SettingsStore, SaveLeavesEveryOtherFileAlone)
{
    const fs::path folder = SettingsFile().parent_path();
    fs::create_directories(folder);
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const char* const names[] = {".settings.backup", ".settings.Ab3dE9", ".settings.Xy7Qw2", ".settings.old",
                                 "settings.Ab3dE9",  "notes.txt"};
    for (const char* name : names) {
        WriteFile(folder / name, "x");
        fs::last_write_time(folder / name, hourAgo);
    }
    fs::create_directories(folder / ".settings.Dd0000");
    fs::last_write_time(folder / ".settings.Dd0000", hourAgo);
    std::string problem;
    ASSERT_TRUE(SaveSettings(stored, &problem)) << problem;
    for (const char* name : names) {
        EXPECT_EQ(ReadFile(folder / name), "x") << name;
    }
    EXPECT_TRUE(fs::is_directory(folder / ".settings.Dd0000"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 8);
}

// A settings file the user set to another mode keeps it through a save.
TEST_F(SettingsStore, SaveKeepsTheFileMode)
{
    for (const fs::perms mode : {fs::perms(0644), fs::perms(0640)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        std::string problem;
        ASSERT_TRUE(SaveSettings(stored, &problem)) << problem;
        fs::permissions(SettingsFile(), mode);
        stored.Number = stored.Number == 1234 ? 4321 : 1234;
        ASSERT_TRUE(SaveSettings(stored, &problem)) << problem;
        EXPECT_EQ(fs::status(SettingsFile()).permissions(), mode);
    }
}

// Until it is whole, the new file has no name (O_TMPFILE): a save or a
// snapshot killed meanwhile leaves nothing in the folder to clean up.
TEST_F(SettingsStore, UnfinishedReplacementHasNoName)
{
    const int probe = open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (probe < 0) {
        GTEST_SKIP() << "no O_TMPFILE on the file system of " << folder_;
    }
    close(probe);
    const fs::path target = folder_ / "picture.png";
    WriteFile(target, "old");
    FileReplacement replacement;
    std::string error;
    ASSERT_TRUE(BeginFileReplacement(target, 0644, &replacement, &error)) << error;
    EXPECT_EQ(replacement.temporary, "");
    ASSERT_TRUE(WriteAll(replacement.fd, "new"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
    ASSERT_TRUE(CommitFileReplacement(&replacement, &error)) << error;
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

// In a shared sticky folder (as /tmp) a link is followed only where the
// kernel follows it with fs.protected_symlinks: a link of the user's or of
// the folder's owner. Another user's link is refused and what it names is
// untouched. Needs root, for the sysctl and for a link of another owner.
TEST_F(SettingsStore, SaveFollowsALinkOnlyWhereTheKernelWould)
{
    constexpr const char* Sysctl = "/proc/sys/fs/protected_symlinks";
    const std::string previous = ReadFile(Sysctl);
    if (geteuid() != 0 || previous.empty()) {
        GTEST_SKIP() << "needs root and " << Sysctl;
    }
    const auto setSysctl = [&](const std::string& value) { std::ofstream(Sysctl) << value; };
    setSysctl("1\n");
    struct Restore {
        std::function<void()> undo;
        ~Restore() { undo(); }
    } restore{[&] { setSysctl(previous); }};
    if (ReadFile(Sysctl) != "1\n") {
        GTEST_SKIP() << "cannot set " << Sysctl;
    }

    const fs::path precious = folder_ / "home" / "precious.txt";
    WriteFile(precious, "precious\n");
    const fs::path shared = SettingsFile().parent_path();
    fs::create_directories(shared);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    constexpr uid_t Nobody = 65534;
    struct Case {
        const char* name;
        uid_t owner;
        bool followed;
    };
    for (const Case& c : {Case{"another user's link", Nobody, false}, Case{"the user's own link", 0, true}}) {
        SCOPED_TRACE(c.name);
        WriteFile(precious, "precious\n");
        fs::remove(SettingsFile());
        fs::create_symlink(precious, SettingsFile());
        ASSERT_EQ(lchown(SettingsFile().c_str(), c.owner, c.owner), 0);
        std::string problem;
        EXPECT_EQ(SaveSettings(stored, &problem), c.followed) << problem;
        EXPECT_TRUE(fs::is_symlink(SettingsFile()));
        if (c.followed) {
            EXPECT_NE(ReadFile(precious).find("[Number]"), std::string::npos);
        } else {
            EXPECT_EQ(ReadFile(precious), "precious\n");
            EXPECT_NE(problem.find("not followed (fs.protected_symlinks)"), std::string::npos) << problem;
            EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 1);
    }
}

// The folder cannot be made (a file stands where it should be): the save is
// silently skipped and the load falls back to the defaults.
TEST_F(SettingsStore, UnwritablePlaceIsSilent)
{
    WriteFile(folder_ / "orinthal", "not a folder");
    stored.Number = 1111;
    SaveSettings(stored);
    EXPECT_EQ(ReadFile(folder_ / "orinthal"), "not a folder");
    LoadSettings(stored);
    EXPECT_EQ(stored.Number, 2000);
}

}  // namespace
