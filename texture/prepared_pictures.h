#pragma once
// Pictures decoded and fitted to their texture size ahead of their upload,
// on a thread that needs no GL context. The loader takes a prepared picture
// in place of decoding it itself, and makes the same GL calls with the same
// pixels; whatever the preparation could not settle (a size that depends on
// the context's real largest texture size, other key options) it redoes
// itself, the ordinary way.
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "texture/hand_off.h"
#include "texture/picture_pixels.h"
#include "texture/texture_loader.h"

struct DecodedPicture;

// The largest texture size assumed while no context exists. Every size at or
// below it fits alike whatever the context's own largest size, as long as
// that is at least this large (a prepared size is checked at upload).
inline constexpr int AssumedMaxTextureSize = 1024;

struct PictureRequest {
    int id;
    const char* type;  // a string that lives for the process
    int32_t kind;      // PlainPicture or KeyablePicture
};

// What the preparing thread made of one picture.
struct PreparedPicture {
    enum class Outcome { NoResource, NotAPicture, NotRendered, Rendered };
    Outcome outcome = Outcome::NoResource;
    int pictureWidth = 0;  // native size (NotRendered, Rendered)
    int pictureHeight = 0;
    int width = 0;         // the fitted size it was rendered at (Rendered)
    int height = 0;
    PictureKey key{};      // the key the pixels were converted with (Rendered)
    DecodedPicture* picture = nullptr;  // owns the pixels; its source is freed
    unsigned char* pixels = nullptr;    // red, green, blue, alpha, bottom row first
};

void ReleasePreparedPicture(PreparedPicture* prepared);

// The pictures one program prepares ahead: announced, prepared on a thread of
// the program's, each taken once by the loader that points at this service
// (TextureLoader::preparedPictures). Each picture is made with the options of
// the loader it was announced or asked for with. The program that owns it
// drops it and ends its thread before it goes.
class PreparedPictures {
public:
    PreparedPictures() = default;
    PreparedPictures(const PreparedPictures&) = delete;
    PreparedPictures& operator=(const PreparedPictures&) = delete;
    ~PreparedPictures() { Drop(); }

    // Announces, on the thread that will load them, the pictures another
    // thread is about to prepare with the loader's options as they are now.
    // Each is then taken once by the loader, which waits for it if it is
    // being prepared.
    void Expect(const PictureRequest* requests, int count, const TextureLoader& options);

    // Runs on the preparing thread: decodes, fits, renders and converts every
    // announced picture in order, handing each over as soon as it is done.
    void PrepareExpected();

    // The same for a thread that stays: once every announced picture is done
    // it waits for the ones Request adds, until Drop. OpenRequests comes
    // first, on the thread that will load them.
    void OpenRequests();
    void Serve();

    // Asks the serving thread for one more picture, with the loader's options
    // as they are now; false when no thread serves (none started, or it has
    // been ended), and the loader then decodes the picture itself. Asking for
    // one already asked for and not yet taken asks nothing more.
    bool Request(const PictureRequest& request, const TextureLoader& options);

    // Whether the picture for (id, type) has been prepared and waits to be
    // taken, so that taking it waits for nothing.
    bool Ready(int id, const char* type);

    // Gives up every announced picture the preparing thread has not started
    // and frees the ones nobody took, and ends a serving thread's wait;
    // afterwards every load decodes for itself.
    void Drop();

    // For the loader: the prepared result for (id, type), waiting for it
    // while it is being prepared; null when none was announced, it was taken
    // already, it could not be prepared, or the preparing thread has not
    // begun on it (the loader then decodes it itself rather than wait).
    // Release with ReleasePreparedPicture.
    PreparedPicture* Take(int id, const char* type);

private:
    struct ReleaseOnDrop {
        void operator()(PreparedPicture* prepared) const { ReleasePreparedPicture(prepared); }
    };
    using Handle = std::unique_ptr<PreparedPicture, ReleaseOnDrop>;

    struct Slot {
        int id = 0;
        std::string type;
        PictureKey key{};
        uint8_t highQuality = 1;  // the asking loader's
        HandOff<Handle> result;   // empty: not prepared, the loader decodes
    };

    void AddSlot(const PictureRequest& request, const TextureLoader& options);
    void PrepareAll(bool waitForMore);

    // Guards the list and every Begin and Deliver. A slot is removed by
    // whoever closes it while no picture is being made for it: the taker
    // once it has taken it, Drop, or else the maker when it finds its result
    // given up.
    std::mutex lock_;
    std::list<Slot> slots_;  // a list: the maker and a waiting taker keep their slot
    std::condition_variable moreWork_;  // wakes a serving thread
    bool serving_ = false;              // a serving thread takes later requests
};
