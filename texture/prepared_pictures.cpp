/*
 * Keeps a queue of picture slots shared by two threads under lock_. Expect and Request append
 * slots. PrepareAll, on the preparing thread, claims the first slot whose result it can Begin,
 * prepares that picture without holding the lock, and then Delivers the result. Take, on the
 * loading thread, removes a slot and hands over its result. A std::list keeps the preparer's
 * iterator valid while other slots are erased, and each slot is erased by whichever side closes it
 * last.
 */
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

// Failures are recorded as an Outcome rather than as null, so the loader can tell a missing
// resource or a non-picture (it returns 0 at once) from one worth rendering again. Null comes back
// only when the allocation fails.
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
    // No context exists here, so the fit uses AssumedMaxTextureSize. For example, 600x300 with
    // highQuality 1 gives 512x256. The loader refits with the real maximum and renders again if
    // the sizes differ.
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
    // The picture stays open because it owns the pixels; ReleasePreparedPicture closes it.
    prepared->picture = picture;
    prepared->pixels = pixels;
    return prepared;
}

}  // namespace

void PreparedPictures::AddSlot(const PictureRequest& request, const TextureLoader& options)
{
    // emplace_back leaves the iterators of existing slots valid, which PrepareAll and Take rely
    // on.
    Slot& slot = slots_.emplace_back();
    slot.id = request.id;
    slot.type = request.type;
    // The key and quality are fixed at request time; at upload the loader compares the key and
    // fitted size with its current ones.
    slot.key = PictureKeyFor(options, request.kind);
    slot.highQuality = options.highQuality;
    slot.result.Expect();
}

void PreparedPictures::Expect(const PictureRequest* requests, int count, const TextureLoader& options)
{
    std::lock_guard<std::mutex> guard(lock_);
    for (int i = 0; i < count; ++i) {
        AddSlot(requests[i], options);
    }
}

// Prepares every announced picture in order; with waitForMore, then waits
// for later requests until the requests are closed.
void PreparedPictures::PrepareAll(bool waitForMore)
{
    BeginDecoderThread();
    for (;;) {
        std::list<Slot>::iterator slot;
        PictureRequest request{};
        PictureKey key{};
        uint8_t highQuality = 1;
        std::string type;
        {
            std::unique_lock<std::mutex> guard(lock_);
            for (;;) {
                slot = slots_.begin();
                while (slot != slots_.end() && !slot->result.Begin()) {
                    ++slot;  // taken as nothing, given up, or done
                }
                // With no slot claimable, the loop ends when not waiting or once serving_ is
                // false. Otherwise it sleeps until Request or Drop notifies.
                if (slot != slots_.end() || !waitForMore || !serving_) {
                    break;
                }
                moreWork_.wait(guard);
            }
            if (slot == slots_.end()) {
                break;
            }
            // The slot's fields are copied under the lock so that Prepare can run without holding
            // it.
            request.id = slot->id;
            type = slot->type;
            key = slot->key;
            highQuality = slot->highQuality;
        }
        // Short of memory here, the loader decodes the picture itself.
        Handle result;
        try {
            // Any bad_alloc thrown while preparing becomes an empty result rather than ending the
            // thread.
            result.reset(Prepare(request.id, type.c_str(), key, highQuality));
        } catch (const std::bad_alloc&) {
            result.reset();
        }
        // lock_ guards every Deliver. The slot is still valid because Drop keeps busy slots and
        // Take cannot erase one until it has been delivered.
        std::lock_guard<std::mutex> guard(lock_);
        if (!slot->result.Deliver(std::move(result))) {
            slots_.erase(slot);  // given up while being made
        }
    }
    EndDecoderThread();
}

void PreparedPictures::PrepareExpected()
{
    PrepareAll(false);
}

void PreparedPictures::OpenRequests()
{
    std::lock_guard<std::mutex> guard(lock_);
    // This must be set before Serve starts, or Serve returns as soon as its announced slots are
    // done.
    serving_ = true;
}

void PreparedPictures::Serve()
{
    PrepareAll(true);
}

bool PreparedPictures::Request(const PictureRequest& request, const TextureLoader& options)
{
    // A null type cannot be compared with a slot's std::string, so it is refused.
    if (request.type == nullptr) {
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!serving_) {
            return false;
        }
        for (Slot& slot : slots_) {
            // Comparing std::string with const char* compares contents, so a repeated request for
            // an open slot adds nothing.
            if (slot.id == request.id && slot.type == request.type && slot.result.Open()) {
                return true;
            }
        }
        AddSlot(request, options);
    }
    // The notify comes after the lock is released, so the woken thread can take the lock at once.
    moreWork_.notify_all();
    return true;
}

bool PreparedPictures::Ready(int id, const char* type)
{
    if (type == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> guard(lock_);
    for (Slot& slot : slots_) {
        if (slot.id == id && slot.type == type && slot.result.Open()) {
            return slot.result.Ready();
        }
    }
    return false;
}

void PreparedPictures::Drop()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        serving_ = false;
        // A picture being prepared right now is freed, and its slot removed,
        // by the preparing thread itself once it hands it over.
        for (auto slot = slots_.begin(); slot != slots_.end();) {
            slot->result.Drop();
            slot = slot->result.Busy() ? std::next(slot) : slots_.erase(slot);
        }
    }
    moreWork_.notify_all();
}

PreparedPicture* PreparedPictures::Take(int id, const char* type)
{
    if (type == nullptr) {
        return nullptr;
    }
    auto found = slots_.end();
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (auto slot = slots_.begin(); slot != slots_.end(); ++slot) {
            if (slot->id == id && slot->type == type && slot->result.Open()) {
                found = slot;
                break;
            }
        }
        if (found == slots_.end()) {
            return nullptr;
        }
    }
    // Not begun yet: this thread would only wait, so it decodes the picture
    // itself and the preparing thread moves on to the next.
    Handle taken = found->result.Take(HandOff<Handle>::IfNotBegun::TakeNothing);
    // Taken, so closed and no longer being made: the slot is the taker's.
    std::lock_guard<std::mutex> guard(lock_);
    slots_.erase(found);
    return taken.release();
}

void ReleasePreparedPicture(PreparedPicture* prepared)
{
    if (prepared == nullptr) {
        return;
    }
    if (prepared->picture != nullptr) {
        // Only a Rendered result holds a picture; every other outcome leaves it null.
        ClosePicture(prepared->picture);
    }
    delete prepared;
}
