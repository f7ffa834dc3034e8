// The watcher's two stored values in the settings file, beside the others.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "settings/settings_store.h"
#include "shell/options/idle_settings.h"

namespace {

class IdleSettingsFile : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name in the folder keep concurrent runs and separate tests from
        // sharing one settings file; the orinthal subfolder is where Write and Read put the file.
        folder_ = std::filesystem::temp_directory_path() /
                  ("idle-settings-" + std::to_string(getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_ / "orinthal");
        // The final 1 overwrites any XDG_CONFIG_HOME already set, so the tests expect the loaders
        // to use the file under folder_ rather than the user's own.
        setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // The stream truncates, so each call replaces the whole file; an empty string leaves an empty
    // file rather than none.
    void Write(const std::string& text) { std::ofstream(folder_ / "orinthal" / "settings") << text; }
    std::string Read()
    {
        std::ifstream in(folder_ / "orinthal" / "settings");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path folder_;
};

// Dword("IdleMinutes", "25") gives "[IdleMinutes]\nType=REG_DWORD\nLength=4\nData=25\n"; sections
// are joined by plain concatenation.
std::string Dword(const char* name, const char* data)
{
    return std::string("[") + name + "]\nType=REG_DWORD\nLength=4\nData=" + data + "\n";
}

TEST_F(IdleSettingsFile, ReadsTheSwitchAndTheDelayWithinTheirRange)
{
    struct Case {
        std::string file;
        IdleSwitch start;
        int minutes;
    };
    // Minutes are held to 1..720: stored 0 and -5 read as 1 and 100000 as 720, while a missing
    // value gives Unset and DefaultIdleMinutes.
    const Case cases[] = {
        {"", IdleSwitch::Unset, DefaultIdleMinutes},
        {Dword("IdleStart", "1") + Dword("IdleMinutes", "25"), IdleSwitch::On, 25},
        {Dword("IdleStart", "0") + Dword("IdleMinutes", "0"), IdleSwitch::Off, 1},
        {Dword("IdleMinutes", "100000"), IdleSwitch::Unset, 720},
        {Dword("IdleMinutes", "-5"), IdleSwitch::Unset, 1},
        // A value of the wrong type counts as missing.
        {"[IdleMinutes]\nType=REG_SZ\nLength=3\nData=30\n", IdleSwitch::Unset, DefaultIdleMinutes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Rewriting the file for every case keeps one case's values from leaking into the next.
        Write(c.file);
        const IdleSettings got = LoadIdleSettings();
        EXPECT_EQ(got.start, c.start);
        EXPECT_EQ(got.minutes, c.minutes);
    }
}

TEST_F(IdleSettingsFile, SavingKeepsTheSaversSettingsAndTheirsKeepIt)
{
    // Saving the idle values must keep both the comment line and the saver's Number; saving the
    // saver's settings afterwards must keep the idle values.
    Write("# mine\n" + Dword("Number", "1234"));
    std::string problem;
    ASSERT_TRUE(SaveIdleSettings({IdleSwitch::On, 15}, &problem)) << problem;
    EXPECT_NE(Read().find("# mine"), std::string::npos);
    SaverSettings settings = DefaultSettings();
    LoadSettings(settings);
    EXPECT_EQ(settings.Number, 1234);

    SaveSettings(settings);
    EXPECT_EQ(LoadIdleSettings(), (IdleSettings{IdleSwitch::On, 15}));
}

}  // namespace
