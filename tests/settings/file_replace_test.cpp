// Replacing a file whole: what the new file takes over from the old one, and
// what an earlier replacement that was killed left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "util/posix_file_replace.h"
#include "tests/support/read_file.h"

namespace fs = std::filesystem;

namespace {

class FileReplace : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/orinthal-replace-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // Replaces path with text; the reason on failure.
    std::string Replace(const fs::path& path, const std::string& text)
    {
        FileReplacement replacement;
        std::string error;
        if (!BeginFileReplacement(path, 0644, &replacement, &error)) return error;
        if (!WriteAll(replacement.fd, text)) {
            AbandonFileReplacement(&replacement);
            return "write failed";
        }
        return CommitFileReplacement(&replacement, &error) ? std::string() : error;
    }

    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
};

// What getfacl, the program that reads the lists, makes of a file's access.
std::string AccessOf(const fs::path& path)
{
    const std::string command = "getfacl -cpn '" + path.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    pclose(pipe);
    return text;
}

bool SetAccess(const std::string& arguments)
{
    return std::system(("setfacl " + arguments + " 2>/dev/null").c_str()) == 0;
}

// The new file has exactly the old one's access control list, extended
// attributes and mode: a reader the list names can still read it, and a
// folder's default list lets no one into a file that had no list.
TEST_F(FileReplace, NewFileKeepsTheAccessOfTheOld)
{
    const fs::path target = folder_ / "picture.png";
    std::ofstream(target) << "old";
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    if (!SetAccess("-m u:65534:r-- '" + target.string() + "'")) {
        GTEST_SKIP() << "no setfacl, or no access control lists in " << folder_;
    }
    const bool userAttributes = setxattr(target.c_str(), "user.origin", "camera", 6, 0) == 0;
    const std::string before = AccessOf(target);
    ASSERT_NE(before.find("user:65534:r--"), std::string::npos) << before;

    ASSERT_EQ(Replace(target, "new"), "");
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(AccessOf(target), before);
    if (userAttributes) {
        char value[16] = {};
        EXPECT_EQ(getxattr(target.c_str(), "user.origin", value, sizeof value), 6);
        EXPECT_STREQ(value, "camera");
    }

    // A default list on the folder that names another reader: the file
    // with no list of its own keeps having none.
    const fs::path plain = folder_ / "plain.png";
    std::ofstream(plain) << "old";
    ASSERT_EQ(chmod(plain.c_str(), 0600), 0);
    ASSERT_TRUE(SetAccess("-d -m u:65534:rw- '" + folder_.string() + "'"));
    const std::string plainBefore = AccessOf(plain);
    ASSERT_EQ(Replace(plain, "new"), "");
    EXPECT_EQ(AccessOf(plain), plainBefore);
    EXPECT_EQ(AccessOf(plain).find("65534"), std::string::npos);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"picture.png", "plain.png"}));
}

// A killed replacement's temporary file carries its process id and is held
// locked while open: the next replacement of the same target removes such
// a name of a process that is gone, and nothing else.
TEST_F(FileReplace, AbandonedTemporaryOfAGoneProcessIsRemoved)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string gone = std::to_string(child);
    const std::string live = std::to_string(getpid());

    const fs::path target = folder_ / "x.png";
    std::ofstream(target) << "old";
    std::ofstream(folder_ / "precious") << "precious";
    const struct Case {
        std::string name;
        const char* kind;  // "file", "link", "folder", "locked"
        bool removed;
    } cases[] = {
        {".x.png.orinthal-new-" + gone + "-abcdefABCDEF", "file", true},
        {".x.png.orinthal-new-" + gone + "-0123456789az", "file", true},
        {".x.png.orinthal-new-" + live + "-abcdefABCDEF", "file", false},
        {".x.png.orinthal-new-" + gone + "-lockedABCDEF", "locked", false},
        {".x.png.orinthal-new-" + gone + "-linkABCDEFGH", "link", false},
        {".x.png.orinthal-new-" + gone + "-folderABCDEF", "folder", false},
        {".x.png.orinthal-new-" + gone + "-abcdefABCDE", "file", false},
        {".x.png.orinthal-new-" + gone + "-abcdefABCDEFG", "file", false},
        {".x.png.orinthal-new-" + gone + "-abc.efABCDEF", "file", false},
        {".x.png.orinthal-new--abcdefABCDEF", "file", false},
        {".x.png.orinthal-new-" + gone + "abcdefABCDEF", "file", false},
        {".y.png.orinthal-new-" + gone + "-abcdefABCDEF", "file", false},
        {"x.png.orinthal-new-" + gone + "-abcdefABCDEF", "file", false},
    };
    std::vector<int> locks;
    for (const Case& c : cases) {
        const fs::path path = folder_ / c.name;
        if (std::string(c.kind) == "link") {
            fs::create_symlink("precious", path);
        } else if (std::string(c.kind) == "folder") {
            fs::create_directory(path);
        } else {
            std::ofstream(path) << "leftover";
        }
        if (std::string(c.kind) == "locked") {
            // Held by another open file, as a writer in another PID namespace holds it.
            const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
            locks.push_back(fd);
        }
    }
    ASSERT_EQ(Replace(target, "new"), "");
    EXPECT_EQ(ReadFile(target), "new");
    for (const Case& c : cases) {
        EXPECT_EQ(fs::exists(fs::symlink_status(folder_ / c.name)), !c.removed) << c.name;
    }
    EXPECT_EQ(ReadFile(folder_ / "precious"), "precious");
    for (const int fd : locks) close(fd);
}

}  // namespace
