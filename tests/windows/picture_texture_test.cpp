// Pictures decoded by the OLE picture object into GL textures: the module's
// twelve resources, the file route through the temporary file, and failures.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "gl/gl_api.h"
#include "texture/prepared_pictures.h"
#include "texture/resource_bytes.h"
#include "texture/texture_loader.h"
#include "wgl_test_window.h"

namespace {

// Width and height of a texture's level 0; both stay zero until QueryLevel fills them.
struct Level {
    GLint width = 0;
    GLint height = 0;
};

// Reads the size GL holds for level 0, not what the loader reports, so a test can check the upload
// itself; it leaves the texture bound to GL_TEXTURE_2D.
Level QueryLevel(GLuint name)
{
    Level level;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &level.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &level.height);
    return level;
}

// Level 0 as tightly packed RGBA, bottom row first.
std::vector<uint8_t> ReadRgba(GLuint name)
{
    const Level level = QueryLevel(name);
    // Four bytes a pixel, so a 32 x 32 sprite needs 4096 bytes, the size the star test asserts.
    std::vector<uint8_t> pixels(static_cast<size_t>(level.width) * level.height * 4);
    // Rows are packed with no padding, which matches the tight size allocated above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The loader as the saver sets it up: black colour key, high quality.
TextureLoader SaverLoader()
{
    TextureLoader loader;
    loader.SetColourKey(1, 0, 0, 0);
    loader.SetHighQuality(1);
    loader.SetMipmapping(1);
    return loader;
}

const uint8_t* PixelAt(const std::vector<uint8_t>& rgba, int width, int x, int row)
{
    // Index of a pixel's red byte: (row * width + x) * 4. For x 10, row 61, width 64 that is (61 *
    // 64 + 10) * 4 = 15656. Row 0 is the picture's bottom.
    return &rgba[(static_cast<size_t>(row) * width + x) * 4];
}

using PictureTexture = WglTest;

TEST_F(PictureTexture, StarSpriteIsKeyedOnItsBlackCorners)
{
    TextureLoader loader = SaverLoader();
    TextureInfo info = {};
    // Success is reported as 1; resource 119 is loaded as a keyable picture.
    ASSERT_EQ(loader.LoadTextureResource(119, "IMAGES", info, KeyablePicture), 1);
    EXPECT_NE(info.glName, 0u);
    EXPECT_EQ(info.width, 32);
    EXPECT_EQ(info.height, 32);
    EXPECT_EQ(info.format, GLenum(GL_RGBA));
    EXPECT_EQ(info.bitsPerPixel, 32);

    const std::vector<uint8_t> rgba = ReadRgba(info.glName);
    ASSERT_EQ(rgba.size(), 32u * 32u * 4u);
    // Exactly the eight pure black corner pixels are transparent.
    int transparent = 0;
    for (int row = 0; row < 32; ++row) {
        for (int x = 0; x < 32; ++x) {
            const uint8_t* p = PixelAt(rgba, 32, x, row);
            // Black means all three colour channels are zero. Such a pixel must have alpha exactly
            // 0 and every other pixel exactly 255, so a near-black pixel stays opaque.
            const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
            EXPECT_EQ(p[3], black ? 0 : 255) << x << "," << row;
            transparent += p[3] == 0;
        }
    }
    // A count of eight, together with the corner list below, pins the transparent pixels to two at
    // each end of the top and bottom rows.
    EXPECT_EQ(transparent, 8);
    for (const auto& corner : {std::pair{0, 0}, {1, 0}, {30, 0}, {31, 0}, {0, 31}, {1, 31}, {30, 31}, {31, 31}})
        EXPECT_EQ(PixelAt(rgba, 32, corner.first, corner.second)[3], 0);

    // As a plain picture nothing is keyed.
    TextureInfo plain = {};
    // Same loader and the same resource; only the kind differs. For resources, the key therefore
    // follows the kind.
    ASSERT_EQ(loader.LoadTextureResource(119, "IMAGES", plain, PlainPicture), 1);
    const std::vector<uint8_t> opaque = ReadRgba(plain.glName);
    for (size_t i = 3; i < opaque.size(); i += 4)
        ASSERT_EQ(opaque[i], 255);
}

TEST_F(PictureTexture, BackgroundsFillSquareTextures)
{
    TextureLoader loader = SaverLoader();
    // Ids 120 to 130 are the eleven backgrounds; with the star sprite they make the module's
    // twelve pictures.
    for (int id = 120; id <= 130; ++id) {
        SCOPED_TRACE(id);
        TextureInfo info = {};
        ASSERT_EQ(loader.LoadTextureResource(id, "IMAGES", info, PlainPicture), 1);
        EXPECT_EQ(info.kind, PlainPicture);
        EXPECT_EQ(info.width, 1024);
        EXPECT_EQ(info.height, 1024);
        EXPECT_EQ(info.format, GLenum(GL_RGBA));
        EXPECT_EQ(info.bitsPerPixel, 32);
        const Level level = QueryLevel(info.glName);
        EXPECT_EQ(level.width, 1024);
        EXPECT_EQ(level.height, 1024);
        // A photograph: opaque everywhere, and not a blank render.
        const std::vector<uint8_t> rgba = ReadRgba(info.glName);
        uint64_t sum = 0;
        bool opaque = true;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
            opaque = opaque && rgba[i + 3] == 255;
        }
        EXPECT_TRUE(opaque);
        // The sum must exceed an average of 8 per colour channel over all 1024 * 1024 * 3
        // channels, which rules out an all-black or nearly black result.
        EXPECT_GT(sum, 1024u * 1024u * 3u * 8u);
        // Each 1024-square RGBA texture is 4 MiB, so each one is freed before the next load.
        glDeleteTextures(1, &info.glName);
    }

    // With high quality off, the same background comes out at half the side: 512 instead of 1024.
    loader.SetHighQuality(0);
    TextureInfo low = {};
    ASSERT_EQ(loader.LoadTextureResource(120, "IMAGES", low, PlainPicture), 1);
    EXPECT_EQ(low.width, 512);
    EXPECT_EQ(low.height, 512);
}

TEST_F(PictureTexture, FileRouteLandsUprightAndAppliesTheKey)
{
    // The 64 x 48 fixture is white above, black below. Loaded from a file, the
    // key applies whatever the kind; GL's first row is the picture's bottom.
    const unsigned char* bytes = nullptr;
    size_t size = 0;
    ASSERT_TRUE(FindResourceBytes(1, "FIXTURE", &bytes, &size));
    TextureLoader loader = SaverLoader();
    TextureInfo info = {};
    ASSERT_EQ(loader.LoadViaTempFile(bytes, size, info, PlainPicture), 1);
    EXPECT_EQ(info.kind, PlainPicture);
    EXPECT_EQ(info.width, 64);
    // The 64 x 48 fixture becomes a 64 x 64 texture. Rows 2 and 61 are read as points near the
    // bottom and near the top.
    EXPECT_EQ(info.height, 64);
    const std::vector<uint8_t> rgba = ReadRgba(info.glName);
    const uint8_t* bottom = PixelAt(rgba, 64, 10, 2);
    const uint8_t* top = PixelAt(rgba, 64, 10, 61);
    // The bottom is black with alpha 0, so the key was applied even though the kind asked for is
    // PlainPicture.
    EXPECT_EQ((std::vector<int>{bottom[0], bottom[1], bottom[2], bottom[3]}), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ((std::vector<int>{top[0], top[1], top[2], top[3]}), (std::vector<int>{255, 255, 255, 255}));
    // The temporary file, named relative to the current directory, must be gone once the load
    // returns.
    EXPECT_EQ(GetFileAttributesA("glTEMP$$.tmp"), INVALID_FILE_ATTRIBUTES) << "temporary file left behind";
}

TEST_F(PictureTexture, TgaResourcePassesThroughTheTemporaryFile)
{
    TextureLoader loader = SaverLoader();
    TextureInfo info = {};
    // A TGA fixture comes out as 24-bit RGB with no alpha channel, and its kind is kept as
    // TgaImage.
    ASSERT_EQ(loader.LoadTextureResource(3, "FIXTURE", info, TgaImage), 1);
    EXPECT_EQ(info.kind, TgaImage);
    EXPECT_EQ(info.width, 16);
    EXPECT_EQ(info.height, 8);
    EXPECT_EQ(info.format, GLenum(GL_RGB));
    EXPECT_EQ(info.bitsPerPixel, 24);
    const std::vector<uint8_t> rgba = ReadRgba(info.glName);
    // The first three bytes are the bottom-left pixel's colour.
    EXPECT_EQ((std::vector<int>{rgba[0], rgba[1], rgba[2]}), (std::vector<int>{10, 200, 30}));
    EXPECT_EQ(GetFileAttributesA("glTEMP$$.tmp"), INVALID_FILE_ATTRIBUTES) << "temporary file left behind";
}

TEST_F(PictureTexture, WhatIsNoPictureLeavesTheInfoAlone)
{
    TextureLoader loader = SaverLoader();
    struct Case {
        int id;
        const char* type;
    };
    // Three ways to fail: fixture 2, which is no picture; id 131, past the backgrounds; and an
    // existing id under a type that has none.
    for (const Case c : {Case{2, "FIXTURE"}, Case{131, "IMAGES"}, Case{119, "NOSUCHTYPE"}}) {
        SCOPED_TRACE(c.id);
        // Sentinel values in field order. A failed load must leave every one of them untouched.
        TextureInfo info = {77, 0, 5, 6, 7, 8};
        EXPECT_EQ(loader.LoadTextureResource(c.id, c.type, info, KeyablePicture), 0);
        EXPECT_EQ(info.glName, 77u);
        EXPECT_EQ(info.kind, KeyablePicture);
        EXPECT_EQ(info.width, 5);
        EXPECT_EQ(info.height, 6);
        EXPECT_EQ(info.format, 7u);
        EXPECT_EQ(info.bitsPerPixel, 8);
    }
    TextureInfo info = {77, 0, 5, 6, 7, 8};
    // Neither a missing file nor a 400-character path may touch the texture name.
    EXPECT_EQ(loader.LoadPictureFile("Z:\\no\\such\\picture.jpg", info), 0);
    EXPECT_EQ(info.glName, 77u);
    const std::string tooLong(400, 'a');
    EXPECT_EQ(loader.LoadPictureFile(tooLong.c_str(), info), 0);
    EXPECT_EQ(info.glName, 77u);
}

}  // namespace

namespace {

// The OLE picture object decodes on a thread of its own (in its own COM
// apartment) while this one holds the GL context: the textures come out as
// they do when this thread decodes them, a picture that is none included.
TEST_F(PictureTexture, PicturesPreparedOnAnotherThreadMatchTheirOwnLoads)
{
    // The list mixes keyed and plain pictures, a fixture that is no picture (2) and an id with no
    // resource (999), so failures travel the prepared path too.
    const PictureRequest requests[] = {
        {119, "IMAGES", KeyablePicture}, {120, "IMAGES", PlainPicture}, {2, "FIXTURE", PlainPicture},
        {1, "FIXTURE", KeyablePicture},  {999, "IMAGES", PlainPicture}, {130, "IMAGES", PlainPicture},
    };
    const int count = static_cast<int>(sizeof requests / sizeof requests[0]);
    struct Outcome {
        int result;
        TextureInfo info;
        std::vector<uint8_t> pixels;
    };
    // Pixels are read only when a texture was made, so failed loads compare as empty vectors.
    auto loadAll = [&](TextureLoader& loader) {
        std::vector<Outcome> outcomes;
        for (const PictureRequest& request : requests) {
            Outcome outcome{0, TextureInfo{}, {}};
            outcome.result = loader.LoadTextureResource(request.id, request.type, outcome.info, request.kind);
            if (outcome.info.glName != 0) {
                outcome.pixels = ReadRgba(outcome.info.glName);
            }
            outcomes.push_back(outcome);
        }
        return outcomes;
    };

    TextureLoader serialLoader = SaverLoader();
    const std::vector<Outcome> serial = loadAll(serialLoader);

    PreparedPictures service;
    TextureLoader loader = SaverLoader();
    // Only this loader is given the service; the serial loader above decodes on this thread.
    loader.preparedPictures = &service;
    // The service is handed the same requests, in the order loadAll asks for them, before the
    // worker thread starts preparing them.
    service.Expect(requests, count, loader);
    std::thread worker(&PreparedPictures::PrepareExpected, &service);
    const std::vector<Outcome> prepared = loadAll(loader);
    // The worker is joined before any comparison. The service, declared earlier in the scope,
    // outlives the thread.
    worker.join();

    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(requests[i].id);
        EXPECT_EQ(prepared[i].result, serial[i].result);
        EXPECT_EQ(prepared[i].info.width, serial[i].info.width);
        EXPECT_EQ(prepared[i].info.height, serial[i].info.height);
        EXPECT_EQ(prepared[i].info.glName != 0, serial[i].info.glName != 0);
        // Pixel vectors are compared whole, so the textures must match byte for byte.
        EXPECT_TRUE(prepared[i].pixels == serial[i].pixels);
    }
    // These checks confirm the serial run really failed on fixture 2 and id 999 and loaded
    // background 120 at full size, so the matches above are not between two empty runs.
    EXPECT_EQ(serial[2].result, 0);
    EXPECT_EQ(serial[4].result, 0);
    EXPECT_EQ(serial[1].info.width, 1024);
}

}  // namespace
