#include "texture/prepared_pictures.h"

#include <condition_variable>
#include <list>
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

// Guards the list and every Begin and Deliver. A slot is removed by whoever
// closes it while no picture is being made for it: the taker once it has
// taken it, DropPreparedPictures, or else the maker when it finds its result
// given up.
std::mutex Lock;
std::list<Slot> Slots;  // a list: the maker and a waiting taker keep their slot
uint8_t HighQuality = 1;
std::condition_variable MoreWork;  // wakes a serving thread
bool Serving = false;              // a serving thread takes later requests

Slot& AddSlot(const PictureRequest& request, const TextureLoader& options)
{
    Slot& slot = Slots.emplace_back();
    slot.id = request.id;
    slot.type = request.type;
    slot.key = PictureKeyFor(options, request.kind);
    slot.result.Expect();
    return slot;
}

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
        AddSlot(requests[i], options);
    }
}

namespace {

// Prepares every announced picture in order; with waitForMore, then waits
// for later requests until the requests are closed.
void PreparePictures(bool waitForMore)
{
    BeginDecoderThread();
    for (;;) {
        std::list<Slot>::iterator slot;
        PictureRequest request{};
        PictureKey key{};
        uint8_t highQuality = 1;
        std::string type;
        {
            std::unique_lock<std::mutex> guard(Lock);
            for (;;) {
                slot = Slots.begin();
                while (slot != Slots.end() && !slot->result.Begin()) {
                    ++slot;  // taken as nothing, given up, or done
                }
                if (slot != Slots.end() || !waitForMore || !Serving) {
                    break;
                }
                MoreWork.wait(guard);
            }
            if (slot == Slots.end()) {
                break;
            }
            request.id = slot->id;
            type = slot->type;
            key = slot->key;
            highQuality = HighQuality;
        }
        // Short of memory here, the loader decodes the picture itself.
        PreparedHandle result;
        try {
            result.reset(Prepare(request.id, type.c_str(), key, highQuality));
        } catch (const std::bad_alloc&) {
            result.reset();
        }
        std::lock_guard<std::mutex> guard(Lock);
        if (!slot->result.Deliver(std::move(result))) {
            Slots.erase(slot);  // given up while being made
        }
    }
    EndDecoderThread();
}

}  // namespace

void PrepareExpectedPictures()
{
    PreparePictures(false);
}

void OpenPictureRequests()
{
    std::lock_guard<std::mutex> guard(Lock);
    Serving = true;
}

void ServePreparedPictures()
{
    PreparePictures(true);
}

bool RequestPreparedPicture(const PictureRequest& request, const TextureLoader& options)
{
    if (request.type == nullptr) {
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(Lock);
        if (!Serving) {
            return false;
        }
        for (Slot& slot : Slots) {
            if (slot.id == request.id && slot.type == request.type && slot.result.Open()) {
                return true;
            }
        }
        HighQuality = options.highQuality;
        AddSlot(request, options);
    }
    MoreWork.notify_all();
    return true;
}

bool PreparedPictureReady(int id, const char* type)
{
    if (type == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> guard(Lock);
    for (Slot& slot : Slots) {
        if (slot.id == id && slot.type == type && slot.result.Open()) {
            return slot.result.Ready();
        }
    }
    return false;
}

void DropPreparedPictures()
{
    {
        std::lock_guard<std::mutex> guard(Lock);
        Serving = false;
        // A picture being prepared right now is freed, and its slot removed,
        // by the preparing thread itself once it hands it over.
        for (auto slot = Slots.begin(); slot != Slots.end();) {
            slot->result.Drop();
            slot = slot->result.Busy() ? std::next(slot) : Slots.erase(slot);
        }
    }
    MoreWork.notify_all();
}

PreparedPicture* TakePreparedPicture(int id, const char* type)
{
    if (type == nullptr) {
        return nullptr;
    }
    auto found = Slots.end();
    {
        std::lock_guard<std::mutex> guard(Lock);
        for (auto slot = Slots.begin(); slot != Slots.end(); ++slot) {
            if (slot->id == id && slot->type == type && slot->result.Open()) {
                found = slot;
                break;
            }
        }
        if (found == Slots.end()) {
            return nullptr;
        }
    }
    // Not begun yet: this thread would only wait, so it decodes the picture
    // itself and the preparing thread moves on to the next.
    PreparedHandle taken = found->result.Take(HandOff<PreparedHandle>::IfNotBegun::TakeNothing);
    // Taken, so closed and no longer being made: the slot is the taker's.
    std::lock_guard<std::mutex> guard(Lock);
    Slots.erase(found);
    return taken.release();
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
