// The settings file's text form on its own: what is written reads back
// byte for byte, and the readable parts read as a person would expect.
#include <gtest/gtest.h>

#include <string>

#include "settings/linux_settings_file.h"

namespace {

StoredSettingsValue Dword(const char* name, std::string data)
{
    return {name, SettingsValueType::Dword, std::move(data)};
}
StoredSettingsValue String(const char* name, std::string text, uint32_t units = 70)
{
    return {name, SettingsValueType::String, std::move(text), units};
}

TEST(SettingsFile, EveryValueRoundTrips)
{
    const StoredSettingsValues values = {
        Dword("Min", std::string("\x00\x00\x00\x80", 4)),
        Dword("Max", std::string("\xff\xff\xff\x7f", 4)),
        Dword("Flag", std::string("\xff", 1)),
        Dword("Zero", std::string("\0", 1)),
        Dword("Two", std::string("\x01\x02", 2)),
        Dword("Empty", ""),
        String("Spaces", "  lead and trail  "),
        String("Escapes", "a\\sb\\n#[x]=;"),
        String("Controls", "a\nb\tc\x7f"),
        String("HighBytes", "\xC2\x81\xC2\x8D\xE2\x82\xAC\xC3\xA9\xC3\xBF"),
        String("Cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80"),
        String("JapaneseWithTab", "\xE3\x81\x93\t\xE3\x82\x93"),
        String("EmptyText", ""),
        String("NoLength", "", 0),
    };
    const StoredSettingsValues parsed = ParseSettingsFile(FormatSettingsFile(values));
    ASSERT_EQ(parsed.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(values[i].name);
        EXPECT_EQ(parsed[i].name, values[i].name);
        EXPECT_EQ(parsed[i].type, values[i].type);
        EXPECT_EQ(parsed[i].data, values[i].data);
        EXPECT_EQ(parsed[i].units, values[i].units);
    }
}

TEST(SettingsFile, ReadableForms)
{
    const std::string text = FormatSettingsFile({
        Dword("Number", std::string("\xd0\x07\0\0", 4)),
        Dword("Negative", std::string("\xd8\xff\xff\xff", 4)),
        String("Text", "Caf\xc3\xa9 \xe2\x82\xac"),
        String("Russian", "\xD0\x9C\xD0\xB8\xD1\x80"),
        String("Odd", "a\x01", 4),
    });
    EXPECT_NE(text.find("[Number]\nType=REG_DWORD\nLength=4\nData=2000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Data=-40\n"), std::string::npos) << text;
    // Length counts characters: the text, its zero and the zeros after it.
    EXPECT_NE(text.find("[Text]\nType=REG_SZ\nLength=70\nData=Caf\xc3\xa9 \xe2\x82\xac\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Russian]\nType=REG_SZ\nLength=70\nData=\xD0\x9C\xD0\xB8\xD1\x80\n"), std::string::npos) << text;
    // Windows-1252 with control characters: its bytes in hex, as before.
    EXPECT_NE(text.find("[Odd]\nType=REG_SZ\nLength=4\nHex=61010000\n"), std::string::npos) << text;
}

TEST(SettingsFile, FilesOfEarlierVersionsRead)
{
    // Earlier versions wrote the meaningless bytes after the text as Tail,
    // and a text with control characters as Hex of Windows-1252 bytes.
    const StoredSettingsValues parsed = ParseSettingsFile(
        "[A]\nType=REG_SZ\nLength=10\nData=Caf\xc3\xa9 \xe2\x82\xac\nTail=4142\n"
        "[B]\nType=REG_SZ\nLength=6\nHex=48690a80004a\n"
        "[C]\nType=REG_SZ\nLength=8\nData=\xc3\xa9t\xc3\xa9 \xe6\x97\xa5 longer than its length\n");
    ASSERT_EQ(parsed.size(), 3u);
    EXPECT_EQ(parsed[0].data, "Caf\xc3\xa9 \xe2\x82\xac");
    EXPECT_EQ(parsed[1].data, "Hi\n\xe2\x82\xac");
    // The text is what counts; cutting it to the limit is the store's part.
    EXPECT_EQ(parsed[2].data, "\xc3\xa9t\xc3\xa9 \xe6\x97\xa5 longer than its length");
}

// Editors that save UTF-8 with a byte-order mark: the first group still
// counts, and a mark anywhere else is no mark.
TEST(SettingsFile, LeadingByteOrderMarkIsSkipped)
{
    const std::string groups = "[Number]\nType=REG_DWORD\nLength=4\nData=1500\n[TextOn]\nType=REG_DWORD\nLength=1\nData=1\n";
    const StoredSettingsValues marked = ParseSettingsFile("\xEF\xBB\xBF" + groups);
    ASSERT_EQ(marked.size(), 2u);
    EXPECT_EQ(marked[0].name, "Number");
    EXPECT_EQ(marked[0].data, std::string("\xdc\x05\0\0", 4));
    EXPECT_EQ(ParseSettingsFile("\xEF\xBB\xBF\xEF\xBB\xBF" + groups).size(), 1u) << "only one mark is skipped";
}

TEST(SettingsFile, NothingToParse)
{
    EXPECT_TRUE(ParseSettingsFile("").empty());
    EXPECT_TRUE(ParseSettingsFile(std::string("\0\0\0", 3)).empty());
    EXPECT_TRUE(ParseSettingsFile("[").empty());
    EXPECT_TRUE(ParseSettingsFile("[A]\n[B]\n").empty());
}

}  // namespace
