// Reading the frame back and writing it as a PNG, on a headless context.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>

#include "gl/gl_api.h"
#include "render/depth_buffer.h"
#include "settings/settings_store.h"
#include "shell/headless/snapshot.h"
#include "tests/support/gl_test.h"
#include "tests/support/read_file.h"

namespace fs = std::filesystem;

namespace {

bool IsCompletePng(const fs::path& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::string bytes = ReadFile(path);
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
}

class SnapshotTarget : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/orinthal-snapshot-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    // Everything in the folder: no temporary file may be left behind.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
    const std::vector<unsigned char> rgb_ = std::vector<unsigned char>(4 * 2 * 3, 128);
};

// What stands at the path and is not a regular file is refused before any
// work, in one line, and is still there afterwards (a failed write used to
// remove whatever the path named: device nodes, links, pictures).
TEST_F(SnapshotTarget, NonRegularTargetsAreRefusedAndLeftAlone)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    struct Case {
        const char* name;
        std::function<bool(const fs::path&)> make;  // false: cannot be made here
        fs::file_type kept;
    };
    const Case cases[] = {
        {"character device", [](const fs::path& p) { return mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0; },
         fs::file_type::character},
        {"FIFO", [](const fs::path& p) { return mkfifo(p.c_str(), 0600) == 0; }, fs::file_type::fifo},
        {"directory", [](const fs::path& p) { return fs::create_directory(p); }, fs::file_type::directory},
        {"link to a FIFO",
         [this](const fs::path& p) {
             return mkfifo((folder_ / "fifo").c_str(), 0600) == 0 && symlink("fifo", p.c_str()) == 0;
         },
         fs::file_type::symlink},
        {"link to a pipe by /proc",
         [&](const fs::path& p) {
             const std::string pipeLink = "/proc/self/fd/" + std::to_string(pipeEnds[1]);
             return symlink(pipeLink.c_str(), p.c_str()) == 0;
         },
         fs::file_type::symlink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = folder_ / "target.png";
        fs::remove_all(target);
        fs::remove_all(folder_ / "fifo");
        if (!c.make(target)) {
            std::printf("[ SKIPPED  ] %s: cannot be made here\n", c.name);
            continue;
        }
        const std::vector<std::string> before = Entries();
        const std::string problem = SnapshotTargetProblem(target);
        EXPECT_NE(problem.find("not a regular file"), std::string::npos) << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
        std::string error;
        EXPECT_FALSE(WritePngFile(target, 4, 2, rgb_, &error));
        EXPECT_EQ(fs::symlink_status(target).type(), c.kept);
        EXPECT_EQ(Entries(), before);
    }
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

// A write that fails part-way (the file size limit stops it as a full disk
// would, also for root) leaves the older picture whole and nothing else, and
// says why. SIGXFSZ is left at its default, which would end this test: the
// writer must keep it from ending the process.
TEST_F(SnapshotTarget, FailedWriteKeepsTheOlderPicture)
{
    const fs::path target = folder_ / "picture.png";
    std::string error;
    const std::vector<unsigned char> large(256 * 256 * 3, 77);
    ASSERT_TRUE(WritePngFile(target, 256, 256, large, &error)) << error;
    const std::string before = ReadFile(target);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    ASSERT_EQ(std::signal(SIGXFSZ, SIG_DFL), SIG_DFL);
    rlimit tiny = saved;
    tiny.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    std::vector<unsigned char> noisy(256 * 256 * 3);
    for (std::size_t i = 0; i < noisy.size(); ++i) noisy[i] = static_cast<unsigned char>(i * 7919 >> 3);
    const bool wrote = WritePngFile(target, 256, 256, noisy, &error);
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(wrote);
    EXPECT_NE(error.find("file size limit of 64 bytes"), std::string::npos) << error;
    EXPECT_EQ(std::signal(SIGXFSZ, SIG_DFL), SIG_DFL) << "the writer left SIGXFSZ changed";
    EXPECT_EQ(ReadFile(target), before);
    EXPECT_EQ(Entries(), std::vector<std::string>{"picture.png"});
}

// A link names where the picture goes: the file it names is replaced (a
// chain of links and relative ones included), the links stay links, and a
// new picture gets the mode any new file gets under the umask.
TEST_F(SnapshotTarget, LinksAreFollowedAndKept)
{
    fs::create_directories(folder_ / "pictures");
    std::ofstream(folder_ / "pictures" / "old.png") << "not yet a picture";
    fs::create_symlink("pictures/old.png", folder_ / "first");
    fs::create_symlink("first", folder_ / "second");
    std::string error;
    ASSERT_TRUE(WritePngFile(folder_ / "second", 4, 2, rgb_, &error)) << error;
    EXPECT_TRUE(fs::is_symlink(folder_ / "first"));
    EXPECT_TRUE(fs::is_symlink(folder_ / "second"));
    EXPECT_TRUE(IsCompletePng(folder_ / "pictures" / "old.png"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "pictures"), fs::directory_iterator()), 1);

    const mode_t previous = umask(027);
    const bool wrote = WritePngFile(folder_ / "new.png", 4, 2, rgb_, &error);
    umask(previous);
    ASSERT_TRUE(wrote) << error;
    struct stat info {};
    ASSERT_EQ(stat((folder_ / "new.png").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// A picture the user set to another mode keeps it when a snapshot replaces
// it; only a new one gets 0666 less the umask.
TEST_F(SnapshotTarget, ReplacedPictureKeepsItsMode)
{
    const fs::path target = folder_ / "picture.png";
    const mode_t previous = umask(022);
    for (const mode_t mode : {0600u, 0640u, 0604u, 0664u}) {
        SCOPED_TRACE(mode);
        std::ofstream(target) << "older";
        ASSERT_EQ(chmod(target.c_str(), mode), 0);
        std::string error;
        EXPECT_TRUE(WritePngFile(target, 4, 2, rgb_, &error)) << error;
        struct stat info {};
        ASSERT_EQ(stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
        EXPECT_TRUE(IsCompletePng(target));
    }
    umask(previous);
    EXPECT_EQ(Entries(), std::vector<std::string>{"picture.png"});
}

// A folder the picture cannot go to is refused before any work, in one
// line that names it, and nothing is made.
TEST_F(SnapshotTarget, BadFolderIsRefusedBeforeAnyWork)
{
    std::ofstream(folder_ / "file") << "a file";
    fs::create_symlink("missing/picture.png", folder_ / "dangling");
    const struct {
        fs::path target;
        const char* says;
    } cases[] = {
        {folder_ / "missing" / "x.png", "does not exist"},
        {folder_ / "file" / "x.png", "is not a folder"},
        {folder_ / "dangling", "does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string problem = SnapshotTargetProblem(c.target);
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
    }
    EXPECT_EQ(Entries(), (std::vector<std::string>{"dangling", "file"}));
}

class Snapshot : public GlTest {
protected:
    int SurfaceWidth() const override { return 8; }
    int SurfaceHeight() const override { return 4; }
};

TEST_F(Snapshot, RowsComeTopFirstAndSurviveThePngFile)
{
    // Red below, green in the top row (GL counts rows from the bottom).
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 3, 8, 1);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    const std::vector<unsigned char> rgb = ReadFramePixels(8, 4);
    ASSERT_EQ(rgb.size(), 8u * 4 * 3);
    EXPECT_EQ(rgb[0], 0);
    EXPECT_EQ(rgb[1], 255);  // top row green
    EXPECT_EQ(rgb[3 * 8 * 3], 255);
    EXPECT_EQ(rgb[3 * 8 * 3 + 1], 0);  // bottom row red

    const std::string path = testing::TempDir() + "orinthal-snapshot-test.png";
    std::string error;
    ASSERT_TRUE(WritePngFile(path, 8, 4, rgb, &error)) << error;

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    EXPECT_EQ(image.width, 8u);
    EXPECT_EQ(image.height, 4u);
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> back(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr));
    EXPECT_EQ(back, rgb);
    std::remove(path.c_str());
}

// The snapshot's surface as the settings make it: the text's depth test gets
// 24 bits; without the text the frames never touch the depth buffer and a
// 16-bit one is made.
TEST(SnapshotSurface, DepthBitsFollowTheText)
{
    const struct {
        uint8_t textOn;
        GLint depthBits;
    } cases[] = {{0, 16}, {1, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textOn);
        SaverSettings settings = DefaultSettings();
        settings.TextOn = c.textOn;
        std::string error;
        HeadlessContext* context = CreateHeadlessContext(16, 16, &error, DepthBufferBits(settings));
        ASSERT_NE(context, nullptr) << error;
        GLint bits = -1;
        glGetIntegerv(GL_DEPTH_BITS, &bits);
        EXPECT_EQ(bits, c.depthBits);
        DestroyHeadlessContext(context);
    }
}

TEST(SnapshotFile, UnwritablePathIsReportedAndLeavesNothing)
{
    const std::vector<unsigned char> rgb(3, 0);
    std::string error;
    EXPECT_FALSE(WritePngFile("/nonexistent-folder/x.png", 1, 1, rgb, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(WritePngFile(testing::TempDir() + "x.png", 2, 1, rgb, &error)) << "too few pixels";
}

}  // namespace
