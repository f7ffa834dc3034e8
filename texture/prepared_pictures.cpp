#include "texture/prepared_pictures.h"

#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "texture/hand_off.h"
#include "texture/picture_decoder.h"
#include "texture/resource_bytes.h"
#include "texture/texture_upload.h"

namespace {

struct ReleasePrepared {
    void operator()(PreparedPicture* prepared) const { ReleasePreparedPicture(prepared); }
};
using PreparedHandle = std::unique_ptr<PreparedPicture, ReleasePrepared>;

struct Slot {
    int id = 0;
    std::string type;
    PictureKey key{};
    HandOff<PreparedHandle> result;  // empty: not prepared, the loader decodes
};

// Guards the list and every Begin and Deliver: a slot is removed only while
// no picture is being made for it.
std::mutex Lock;
std::deque<Slot> Slots;  // a deque: a waiting taker keeps its reference
uint8_t HighQuality = 1;

PreparedPicture* Prepare(int id, const char* type, const PictureKey& key, uint8_t highQuality)
{
    auto* prepared = new (std::nothrow) PreparedPicture;
    if (prepared == nullptr) {
        return nullptr;
    }
    const unsigned char* bytes = nullptr;
    size_t size = 0;
    if (!FindResourceBytes(id, type, &bytes, &size)) {
        prepared->outcome = PreparedPicture::Outcome::NoResource;
        return prepared;
    }
    DecodedPicture* picture = OpenPictureBytes(bytes, size);
    if (picture == nullptr) {
        prepared->outcome = PreparedPicture::Outcome::NotAPicture;
        return prepared;
    }
    PictureSize(picture, prepared->pictureWidth, prepared->pictureHeight);
    int width = 0;
    int height = 0;
    FitTextureSizeWithin(prepared->pictureWidth, prepared->pictureHeight, AssumedMaxTextureSize, highQuality,
                         width, height);
    unsigned char* pixels = RenderFittedPixels(picture, width, height, key);
    if (pixels == nullptr) {
        // Perhaps only at this size: the loader tries again at the real one.
        prepared->outcome = PreparedPicture::Outcome::NotRendered;
        return prepared;
    }
    ReleasePictureSource(picture);
    prepared->outcome = PreparedPicture::Outcome::Rendered;
    prepared->width = width;
    prepared->height = height;
    prepared->key = key;
    prepared->picture = picture;
    prepared->pixels = pixels;
    return prepared;
}

}  // namespace

void ExpectPreparedPictures(const PictureRequest* requests, int count, const TextureLoader& options)
{
    std::lock_guard<std::mutex> guard(Lock);
    HighQuality = options.highQuality;
    for (int i = 0; i < count; ++i) {
        Slot& slot = Slots.emplace_back();
        slot.id = requests[i].id;
        slot.type = requests[i].type;
        slot.key = PictureKeyFor(options, requests[i].kind);
        slot.result.Expect();
    }
}

void PrepareExpectedPictures()
{
    BeginDecoderThread();
    for (size_t i = 0;; ++i) {
        Slot* slot = nullptr;
        int id = 0;
        std::string type;
        PictureKey key{};
        uint8_t highQuality = 1;
        {
            std::lock_guard<std::mutex> guard(Lock);
            if (i >= Slots.size()) {
                break;
            }
            if (!Slots[i].result.Begin()) {
                continue;  // taken as nothing, or given up
            }
            slot = &Slots[i];
            id = slot->id;
            type = slot->type;
            key = slot->key;
            highQuality = HighQuality;
        }
        // Short of memory here, the loader decodes the picture itself.
        PreparedHandle result;
        try {
            result.reset(Prepare(id, type.c_str(), key, highQuality));
        } catch (const std::bad_alloc&) {
            result.reset();
        }
        std::lock_guard<std::mutex> guard(Lock);
        slot->result.Deliver(std::move(result));
    }
    EndDecoderThread();
}

void DropPreparedPictures()
{
    std::lock_guard<std::mutex> guard(Lock);
    bool busy = false;
    for (Slot& slot : Slots) {
        slot.result.Drop();
        busy = busy || slot.result.Busy();
    }
    // A picture being prepared right now is freed by the preparing thread
    // itself; keep the slots until it has handed it over.
    if (!busy) {
        Slots.clear();
    }
}

PreparedPicture* TakePreparedPicture(int id, const char* type)
{
    if (type == nullptr) {
        return nullptr;
    }
    Slot* found = nullptr;
    {
        std::lock_guard<std::mutex> guard(Lock);
        for (Slot& slot : Slots) {
            if (slot.id == id && slot.type == type && slot.result.Open()) {
                found = &slot;
                break;
            }
        }
    }
    // Not begun yet: this thread would only wait, so it decodes the picture
    // itself and the preparing thread moves on to the next.
    return found != nullptr ? found->result.Take(HandOff<PreparedHandle>::IfNotBegun::TakeNothing).release()
                            : nullptr;
}

void ReleasePreparedPicture(PreparedPicture* prepared)
{
    if (prepared == nullptr) {
        return;
    }
    if (prepared->picture != nullptr) {
        ClosePicture(prepared->picture);
    }
    delete prepared;
}
