/*
 * Turns a decoded picture into upload-ready RGBA pixels without any GL call. PictureKeyFor derives
 * the key from a loader's options, and RenderFittedPixels renders at the given size and then
 * converts the buffer in place with ConvertRenderedPixels.
 */
#include "texture/picture_pixels.h"

#include "texture/picture_decoder.h"
#include "texture/texture_loader.h"

PictureKey PictureKeyFor(const TextureLoader& loader, int32_t kind)
{
    // The key applies only when the option is exactly 1 and the kind is not PlainPicture; the
    // colour is copied either way.
    return PictureKey{ loader.colourKeyOn == 1 && kind != PlainPicture, loader.keyRed, loader.keyGreen, loader.keyBlue };
}

void ConvertRenderedPixels(unsigned char* pixels, size_t count, const PictureKey& key)
{
    unsigned char* pixel = pixels;
    if (key.apply) {
        for (size_t i = 0; i < count; ++i, pixel += 4) {
            const unsigned char blue = pixel[0];
            const unsigned char green = pixel[1];
            const unsigned char red = pixel[2];
            // With key black, pixel bytes 0,0,0,x become 0,0,0,0, while 0,0,1,x (red 1) become
            // 1,0,0,255.
            const bool keyed = red == key.red && green == key.green && blue == key.blue;
            pixel[0] = red;
            pixel[2] = blue;
            pixel[3] = keyed ? 0 : 255;
        }
    } else {
        for (size_t i = 0; i < count; ++i, pixel += 4) {
            const unsigned char blue = pixel[0];
            pixel[0] = pixel[2];
            pixel[2] = blue;
            pixel[3] = 255;
        }
    }
}

unsigned char* RenderFittedPixels(DecodedPicture* picture, int width, int height, const PictureKey& key)
{
    unsigned char* pixels = RenderPicture(picture, width, height);
    if (pixels == nullptr) {
        // The picture is closed on failure, so callers must not close it again.
        ClosePicture(picture);
        return nullptr;
    }
    ConvertRenderedPixels(pixels, static_cast<size_t>(width) * static_cast<size_t>(height), key);
    return pixels;
}
