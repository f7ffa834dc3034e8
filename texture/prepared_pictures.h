#pragma once
// Pictures decoded and fitted to their texture size ahead of their upload,
// on a thread that needs no GL context. The loader takes a prepared picture
// in place of decoding it itself, and makes the same GL calls with the same
// pixels; whatever the preparation could not settle (a size that depends on
// the context's real largest texture size, other key options) it redoes
// itself, the ordinary way.
#include <cstdint>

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

// Announces, on the thread that will load them, the pictures another thread
// is about to prepare with the loader's options as they are now. Each is then
// taken once by the loader, which waits for it if it is being prepared.
void ExpectPreparedPictures(const PictureRequest* requests, int count, const TextureLoader& options);

// Runs on the preparing thread: decodes, fits, renders and converts every
// announced picture in order, handing each over as soon as it is done.
void PrepareExpectedPictures();

// The same for a thread that stays: once every announced picture is done it
// waits for the ones RequestPreparedPicture adds, until DropPreparedPictures.
// OpenPictureRequests comes first, on the thread that will load them.
void OpenPictureRequests();
void ServePreparedPictures();

// Asks the serving thread for one more picture, with the loader's options as
// they are now; false when no thread serves (none started, or it has been
// ended), and the loader then decodes the picture itself. Asking for one
// already asked for and not yet taken asks nothing more.
bool RequestPreparedPicture(const PictureRequest& request, const TextureLoader& options);

// Whether the picture for (id, type) has been prepared and waits to be taken,
// so that taking it waits for nothing.
bool PreparedPictureReady(int id, const char* type);

// Gives up every announced picture the preparing thread has not started and
// frees the ones nobody took, and ends a serving thread's wait; afterwards
// every load decodes for itself.
void DropPreparedPictures();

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

// For the loader: the prepared result for (id, type), waiting for it while
// it is being prepared; null when none was announced, it was taken already,
// it could not be prepared, or the preparing thread has not begun on it (the
// loader then decodes it itself rather than wait).
// Release with ReleasePreparedPicture.
PreparedPicture* TakePreparedPicture(int id, const char* type);
void ReleasePreparedPicture(PreparedPicture* prepared);
