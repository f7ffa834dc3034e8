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
    PreparedPictures service;
    loader.preparedPictures = &service;
    service.Expect(requests.data(), static_cast<int>(requests.size()), announced);
    std::thread worker(&PreparedPictures::PrepareExpected, &service);
    std::vector<Outcome> outcomes;
    for (const PictureRequest& request : requests) {
        outcomes.push_back(Load(loader, request));
    }
    worker.join();
    loader.preparedPictures = nullptr;
    return outcomes;
}

class PicturesPreparedAhead : public GlTest {};

TEST_F(PicturesPreparedAhead, GiveWhatALoadOfTheirOwnGives)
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

TEST_F(PicturesPreparedAhead, PixelsPreparedForOtherOptionsAreMadeAnew)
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

TEST_F(PicturesPreparedAhead, UntakenOnesAreFreedAndLaterLoadsDecodeThemselves)
{
    const std::vector<PictureRequest> requests = {{120, kType, PlainPicture}, {122, kType, PlainPicture}};
    PreparedPictures service;
    service.Expect(requests.data(), static_cast<int>(requests.size()), TextureLoader());
    std::thread worker(&PreparedPictures::PrepareExpected, &service);
    worker.join();
    service.Drop();
    EXPECT_EQ(service.Take(120, kType), nullptr);

    TextureLoader loader;
    loader.preparedPictures = &service;
    EXPECT_EQ(Load(loader, requests[1]).result, 1);

    // Not begun when the loader comes to it: the loader decodes it itself and
    // the preparing thread, coming later, leaves it alone.
    service.Expect(requests.data(), static_cast<int>(requests.size()), TextureLoader());
    EXPECT_EQ(Load(loader, requests[0]).result, 1);
    std::thread late(&PreparedPictures::PrepareExpected, &service);
    late.join();
    EXPECT_EQ(service.Take(120, kType), nullptr);
    PreparedPicture* second = service.Take(122, kType);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->outcome, PreparedPicture::Outcome::Rendered);
    ReleasePreparedPicture(second);
    service.Drop();

    // Given up before the preparing thread begins: it prepares nothing.
    service.Expect(requests.data(), static_cast<int>(requests.size()), TextureLoader());
    service.Drop();
    service.PrepareExpected();
    EXPECT_EQ(service.Take(122, kType), nullptr);
    EXPECT_EQ(Load(loader, requests[0]).result, 1);

    // Announced and never taken nor dropped: the service frees it as it goes
    // (the sanitizer build finds a leak otherwise).
    {
        PreparedPictures leftOver;
        leftOver.Expect(requests.data(), 1, TextureLoader());
        leftOver.PrepareExpected();
        EXPECT_TRUE(leftOver.Ready(120, kType));
    }
}

// A thread that stays serves pictures asked for one at a time while the
// loader uploads the ones before (broken ones too), and ends, freeing what
// nobody took, when the requests are closed, whether it is waiting or
// preparing.
TEST_F(PicturesPreparedAhead, AServingThreadGivesLaterRequestsAndEndsWhenClosed)
{
    const std::vector<PictureRequest> later = {
        {121, kType, PlainPicture}, {302, kType, PlainPicture}, {999, kType, PlainPicture}, {130, kType, PlainPicture}};
    TextureLoader loader;
    std::vector<Outcome> serial;
    for (const PictureRequest& request : later) {
        serial.push_back(Load(loader, request));
    }

    PreparedPictures service;
    loader.preparedPictures = &service;
    service.OpenRequests();
    const PictureRequest first{120, kType, PlainPicture};
    service.Expect(&first, 1, loader);
    std::thread server(&PreparedPictures::Serve, &service);
    EXPECT_EQ(Load(loader, first).result, 1);
    for (size_t i = 0; i < later.size(); ++i) {
        SCOPED_TRACE(later[i].id);
        ASSERT_TRUE(service.Request(later[i], loader));
        EXPECT_TRUE(service.Request(later[i], loader)) << "asked twice";
        while (!service.Ready(later[i].id, kType)) {
            std::this_thread::yield();
        }
        ExpectSame(Load(loader, later[i]), serial[i]);
        EXPECT_FALSE(service.Ready(later[i].id, kType)) << "taken once";
    }

    // Closed while one is being prepared and one waits: both freed, the
    // thread ends, and later requests are refused.
    ASSERT_TRUE(service.Request(later[0], loader));
    ASSERT_TRUE(service.Request(later[3], loader));
    service.Drop();
    server.join();
    service.Drop();
    EXPECT_FALSE(service.Request(later[0], loader));
    EXPECT_EQ(service.Take(121, kType), nullptr);
    EXPECT_EQ(service.Take(130, kType), nullptr);

    // Closed while it waits for work.
    service.OpenRequests();
    std::thread idle(&PreparedPictures::Serve, &service);
    service.Drop();
    idle.join();
    loader.preparedPictures = nullptr;
}

// Each picture is prepared at the quality of the loader that announced or
// asked for it, whatever another loader asks for in between: prepared at
// another quality, it would be made anew at the upload.
TEST_F(PicturesPreparedAhead, EachIsPreparedAtItsOwnLoadersQuality)
{
    TextureLoader high;
    TextureLoader low;
    low.SetHighQuality(0);
    PreparedPictures service;
    service.OpenRequests();
    const PictureRequest first{120, kType, PlainPicture};
    service.Expect(&first, 1, high);
    ASSERT_TRUE(service.Request(PictureRequest{121, kType, PlainPicture}, low));
    std::thread server(&PreparedPictures::Serve, &service);
    const struct {
        int id;
        int width;
    } cases[] = {{120, 1024}, {121, 512}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Taking one not begun would take it as nothing: wait until it is made.
        while (!service.Ready(c.id, kType)) {
            std::this_thread::yield();
        }
        PreparedPicture* prepared = service.Take(c.id, kType);
        ASSERT_NE(prepared, nullptr);
        EXPECT_EQ(prepared->outcome, PreparedPicture::Outcome::Rendered);
        EXPECT_EQ(prepared->width, c.width);
        ReleasePreparedPicture(prepared);
    }
    service.Drop();
    server.join();
}

}  // namespace
