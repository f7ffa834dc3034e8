#include "texture/prepared_pictures.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <deque>
#include <vector>

#include "texture/picture_decoder.h"
#include "texture/resource_bytes.h"
#include "texture/texture_upload.h"

namespace {

struct Slot {
    int id = 0;
    std::string type;
    PictureKey key{};
    bool started = false;  // the preparing thread has begun on it (or given it up)
    bool ready = false;    // result is final
    bool taken = false;
    PreparedPicture* result = nullptr;  // null: not prepared, the loader decodes
};

std::mutex Lock;
std::condition_variable Ready;
std::deque<Slot> Slots;  // a deque: a waiting taker keeps its reference
uint8_t HighQuality = 1;
bool Dropped = false;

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
    unsigned char* pixels = RenderPicture(picture, width, height);
    if (pixels == nullptr) {
        // Perhaps only at this size: the loader tries again at the real one.
        ClosePicture(picture);
        prepared->outcome = PreparedPicture::Outcome::NotRendered;
        return prepared;
    }
    ConvertRenderedPixels(pixels, static_cast<size_t>(width) * static_cast<size_t>(height), key);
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
    Dropped = false;
    HighQuality = options.highQuality;
    for (int i = 0; i < count; ++i) {
        Slot slot;
        slot.id = requests[i].id;
        slot.type = requests[i].type;
        slot.key.apply = options.colourKeyOn == 1 && requests[i].kind != PlainPicture;
        slot.key.red = options.keyRed;
        slot.key.green = options.keyGreen;
        slot.key.blue = options.keyBlue;
        Slots.push_back(std::move(slot));
    }
}

void PrepareExpectedPictures()
{
    BeginDecoderThread();
    for (size_t i = 0;; ++i) {
        int id = 0;
        std::string type;
        PictureKey key{};
        uint8_t highQuality = 1;
        {
            std::lock_guard<std::mutex> guard(Lock);
            if (i >= Slots.size()) {
                break;
            }
            if (Slots[i].started) {
                continue;
            }
            Slots[i].started = true;
            id = Slots[i].id;
            type = Slots[i].type;
            key = Slots[i].key;
            highQuality = HighQuality;
        }
        // Short of memory here, the loader decodes the picture itself.
        PreparedPicture* result = nullptr;
        try {
            result = Prepare(id, type.c_str(), key, highQuality);
        } catch (const std::bad_alloc&) {
            result = nullptr;
        }
        {
            std::lock_guard<std::mutex> guard(Lock);
            if (Dropped && !Slots[i].taken) {
                ReleasePreparedPicture(result);
                result = nullptr;
            }
            Slots[i].result = result;
            Slots[i].ready = true;
        }
        Ready.notify_all();
    }
    EndDecoderThread();
}

void DropPreparedPictures()
{
    std::vector<PreparedPicture*> unused;
    {
        std::unique_lock<std::mutex> guard(Lock);
        Dropped = true;
        for (Slot& slot : Slots) {
            if (!slot.started) {
                slot.started = true;
                slot.ready = true;
            }
        }
        Ready.notify_all();
        // A picture being prepared right now is freed by the preparing
        // thread itself; keep the slots until it has handed it over.
        for (Slot& slot : Slots) {
            if (slot.ready && !slot.taken) {
                unused.push_back(slot.result);
                slot.result = nullptr;
                slot.taken = true;
            }
        }
        bool busy = false;
        for (const Slot& slot : Slots) {
            busy = busy || !slot.ready;
        }
        if (!busy) {
            Slots.clear();
        }
    }
    for (PreparedPicture* prepared : unused) {
        ReleasePreparedPicture(prepared);
    }
}

PreparedPicture* TakePreparedPicture(int id, const char* type)
{
    if (type == nullptr) {
        return nullptr;
    }
    std::unique_lock<std::mutex> guard(Lock);
    for (Slot& slot : Slots) {
        if (slot.taken || slot.id != id || slot.type != type) {
            continue;
        }
        slot.taken = true;
        if (!slot.started) {
            // Not begun yet: this thread would only wait, so it decodes the
            // picture itself and the preparing thread moves on to the next.
            slot.started = true;
            slot.ready = true;
            return nullptr;
        }
        Ready.wait(guard, [&slot] { return slot.ready; });
        PreparedPicture* result = slot.result;
        slot.result = nullptr;
        return result;
    }
    return nullptr;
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
