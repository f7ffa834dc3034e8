#pragma once
// Helpers shared by the texture tests: reading back what GL holds.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gl/gl_api.h"
#include "tests/support/read_file.h"
#include "tests/support/temporary_folder.h"
#include "texture/texture_loader.h"

struct TextureLevel {
    GLint width = 0;
    GLint height = 0;
    GLint internalFormat = 0;
};

inline TextureLevel QueryLevel(GLuint name, GLint level = 0)
{
    TextureLevel result;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &result.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &result.height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_INTERNAL_FORMAT, &result.internalFormat);
    return result;
}

// The texture's level 0 as tightly packed RGBA, bottom row first.
inline std::vector<uint8_t> ReadRgba(GLuint name)
{
    const TextureLevel level = QueryLevel(name);
    std::vector<uint8_t> pixels(static_cast<size_t>(level.width) * level.height * 4);
    GLint saved = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &saved);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, saved);
    return pixels;
}

inline TextureInfo ZeroInfo() { return TextureInfo{0, 0, 0, 0, 0, 0}; }

inline bool SameInfo(const TextureInfo& a, const TextureInfo& b)
{
    return a.glName == b.glName && a.kind == b.kind && a.width == b.width && a.height == b.height
        && a.format == b.format && a.bitsPerPixel == b.bitsPerPixel;
}

// Runs a test inside a fresh directory of its own, so the temporary file and
// anything planted next to it belong to that test alone.
class ScratchDirectory {
public:
    ScratchDirectory()
    {
        char previous[4096];
        if (getcwd(previous, sizeof previous) != nullptr) {
            previous_ = previous;
        }
        if (!folder_.Path().empty() && chdir(folder_.Path().c_str()) == 0) {
            path_ = folder_.Path().string();
        }
    }
    // Back where the test was, before the folder goes.
    ~ScratchDirectory()
    {
        if (!previous_.empty() && chdir(previous_.c_str()) != 0) {
            return;
        }
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& Path() const { return path_; }
    std::string TempFile() const { return path_ + "/glTEMP$$.tmp"; }

private:
    TemporaryFolder folder_{"texture"};
    std::string previous_;
    std::string path_;  // empty when the folder could not be made or entered
};

inline bool Exists(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}
