// Pictures prepared on another thread ahead of their upload give the same
// result, record and texture as pictures decoded at the upload, broken ones
// included; pixels made for other options are made anew.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/support/gl_test.h"
#include "tests/texture/texture_test_support.h"
#include "texture/prepared_pictures.h"

namespace {

constexpr const char* kType = "IMAGES";

struct Outcome {
    int result = 0;
    TextureInfo info{};
    std::vector<uint8_t> pixels;
};

// What a load leaves behind; the texture name itself differs between loads,
// so only whether one was given counts.
Outcome Load(TextureLoader& loader, const PictureRequest& request)
{
    Outcome outcome;
    outcome.info = TextureInfo{0, 0, 0, 0, 0, 0};
    outcome.result = loader.LoadTextureResource(request.id, request.type, outcome.info, request.kind);
    if (outcome.info.glName != 0) {
        outcome.pixels = ReadRgba(outcome.info.glName);
        outcome.info.glName = 1;
    }
    return outcome;
}

void ExpectSame(const Outcome& prepared, const Outcome& serial)
{
    EXPECT_EQ(prepared.result, serial.result);
    EXPECT_TRUE(SameInfo(prepared.info, serial.info))
        << prepared.info.width << "x" << prepared.info.height << " against " << serial.info.width << "x"
        << serial.info.height;
    EXPECT_TRUE(prepared.pixels == serial.pixels);
}

// Announces the requests with the loader's options, prepares them on a thread
// of their own and loads them in order with loader, as set-up does.
std::vector<Outcome> LoadPrepared(const std::vector<PictureRequest>& requests, const TextureLoader& announced,
                                  TextureLoader& loader)
{
    ExpectPreparedPictures(requests.data(), static_cast<int>(requests.size()), announced);
    std::thread worker(PrepareExpectedPictures);
    std::vector<Outcome> outcomes;
    for (const PictureRequest& request : requests) {
        outcomes.push_back(Load(loader, request));
    }
    worker.join();
    DropPreparedPictures();
    return outcomes;
}

class PreparedPictures : public GlTest {};

TEST_F(PreparedPictures, GiveWhatALoadOfTheirOwnGives)
{
    // The sprite keyed, backgrounds plain, a corrupt and a cut-off JPEG, a TGA
    // where a picture is asked for, a resource that does not exist.
    const std::vector<PictureRequest> requests = {
        {119, kType, KeyablePicture}, {120, kType, PlainPicture}, {302, kType, PlainPicture},
        {303, kType, PlainPicture},   {300, kType, PlainPicture}, {999, kType, KeyablePicture},
        {130, kType, PlainPicture},
    };
    TextureLoader serialLoader;
    serialLoader.SetMipmapping(1);
    std::vector<Outcome> serial;
    for (const PictureRequest& request : requests) {
        serial.push_back(Load(serialLoader, request));
    }
    EXPECT_EQ(serial[2].result, 0) << "the corrupt JPEG decodes";
    EXPECT_EQ(serial[4].result, 0);
    EXPECT_EQ(serial[5].result, 0);

    TextureLoader loader;
    loader.SetMipmapping(1);
    const std::vector<Outcome> prepared = LoadPrepared(requests, loader, loader);
    for (size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(requests[i].id);
        ExpectSame(prepared[i], serial[i]);
    }
}

TEST_F(PreparedPictures, PixelsPreparedForOtherOptionsAreMadeAnew)
{
    // Announced with the defaults, loaded with a white key and at low quality.
    const std::vector<PictureRequest> requests = {{119, kType, KeyablePicture}, {121, kType, PlainPicture}};
    TextureLoader changed;
    changed.SetColourKey(1, 255, 255, 255);
    changed.SetHighQuality(0);
    std::vector<Outcome> serial;
    for (const PictureRequest& request : requests) {
        serial.push_back(Load(changed, request));
    }
    ASSERT_EQ(serial[1].info.width, 512);

    const std::vector<Outcome> prepared = LoadPrepared(requests, TextureLoader(), changed);
    for (size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(requests[i].id);
        ExpectSame(prepared[i], serial[i]);
    }
}

TEST_F(PreparedPictures, UntakenOnesAreFreedAndLaterLoadsDecodeThemselves)
{
    const std::vector<PictureRequest> requests = {{120, kType, PlainPicture}, {122, kType, PlainPicture}};
    ExpectPreparedPictures(requests.data(), static_cast<int>(requests.size()), TextureLoader());
    std::thread worker(PrepareExpectedPictures);
    worker.join();
    DropPreparedPictures();
    EXPECT_EQ(TakePreparedPicture(120, kType), nullptr);

    TextureLoader loader;
    EXPECT_EQ(Load(loader, requests[1]).result, 1);

    // Not begun when the loader comes to it: the loader decodes it itself and
    // the preparing thread, coming later, leaves it alone.
    ExpectPreparedPictures(requests.data(), static_cast<int>(requests.size()), TextureLoader());
    EXPECT_EQ(Load(loader, requests[0]).result, 1);
    std::thread late(PrepareExpectedPictures);
    late.join();
    EXPECT_EQ(TakePreparedPicture(120, kType), nullptr);
    PreparedPicture* second = TakePreparedPicture(122, kType);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->outcome, PreparedPicture::Outcome::Rendered);
    ReleasePreparedPicture(second);
    DropPreparedPictures();

    // Given up before the preparing thread begins: it prepares nothing.
    ExpectPreparedPictures(requests.data(), static_cast<int>(requests.size()), TextureLoader());
    DropPreparedPictures();
    PrepareExpectedPictures();
    EXPECT_EQ(TakePreparedPicture(122, kType), nullptr);
    EXPECT_EQ(Load(loader, requests[0]).result, 1);
}

// A thread that stays serves pictures asked for one at a time while the
// loader uploads the ones before (broken ones too), and ends, freeing what
// nobody took, when the requests are closed, whether it is waiting or
// preparing.
TEST_F(PreparedPictures, AServingThreadGivesLaterRequestsAndEndsWhenClosed)
{
    const std::vector<PictureRequest> later = {
        {121, kType, PlainPicture}, {302, kType, PlainPicture}, {999, kType, PlainPicture}, {130, kType, PlainPicture}};
    TextureLoader loader;
    std::vector<Outcome> serial;
    for (const PictureRequest& request : later) {
        serial.push_back(Load(loader, request));
    }

    OpenPictureRequests();
    const PictureRequest first{120, kType, PlainPicture};
    ExpectPreparedPictures(&first, 1, loader);
    std::thread server(ServePreparedPictures);
    EXPECT_EQ(Load(loader, first).result, 1);
    for (size_t i = 0; i < later.size(); ++i) {
        SCOPED_TRACE(later[i].id);
        ASSERT_TRUE(RequestPreparedPicture(later[i], loader));
        EXPECT_TRUE(RequestPreparedPicture(later[i], loader)) << "asked twice";
        while (!PreparedPictureReady(later[i].id, kType)) {
            std::this_thread::yield();
        }
        ExpectSame(Load(loader, later[i]), serial[i]);
        EXPECT_FALSE(PreparedPictureReady(later[i].id, kType)) << "taken once";
    }

    // Closed while one is being prepared and one waits: both freed, the
    // thread ends, and later requests are refused.
    ASSERT_TRUE(RequestPreparedPicture(later[0], loader));
    ASSERT_TRUE(RequestPreparedPicture(later[3], loader));
    DropPreparedPictures();
    server.join();
    DropPreparedPictures();
    EXPECT_FALSE(RequestPreparedPicture(later[0], loader));
    EXPECT_EQ(TakePreparedPicture(121, kType), nullptr);
    EXPECT_EQ(TakePreparedPicture(130, kType), nullptr);

    // Closed while it waits for work.
    OpenPictureRequests();
    std::thread idle(ServePreparedPictures);
    DropPreparedPictures();
    idle.join();
}

}  // namespace
