// Pictures (JPEG, GIF) to RGBA textures, over the platform's picture decoder.
#include <cstddef>

#include "gl/gl_api.h"
#include "texture/picture_decoder.h"
#include "texture/picture_pixels.h"
#include "texture/prepared_pictures.h"
#include "texture/resource_bytes.h"
#include "texture/texture_loader.h"

namespace {

// Fills info from the converted pixels and uploads them to a new texture.
void UploadConverted(TextureLoader& loader, unsigned char* pixels, int width, int height, TextureInfo& info)
{
    info.width = width;
    info.height = height;
    info.bitsPerPixel = 32;
    info.format = GL_RGBA;
    GLuint name = 0;
    glGenTextures(1, &name);
    info.glName = name;
    loader.UploadTexture(info, pixels);
}

// Renders the picture at width x height, converts the rendered blue, green,
// red, unused pixels in place to red, green, blue, alpha and uploads them.
// Releases the picture whatever happens.
int RenderAndUpload(TextureLoader& loader, DecodedPicture* picture, int width, int height, const PictureKey& key,
                    TextureInfo& info)
{
    unsigned char* pixels = RenderFittedPixels(picture, width, height, key);
    if (pixels == nullptr) {
        return 0;
    }
    UploadConverted(loader, pixels, width, height, info);
    ClosePicture(picture);
    return 1;
}

// The picture at its texture size, uploaded.
int UploadPicture(TextureLoader& loader, DecodedPicture* picture, const PictureKey& key, TextureInfo& info)
{
    int pictureWidth = 0;
    int pictureHeight = 0;
    PictureSize(picture, pictureWidth, pictureHeight);
    int width = 0;
    int height = 0;
    loader.FitTextureSize(pictureWidth, pictureHeight, width, height);
    return RenderAndUpload(loader, picture, width, height, key, info);
}

// The resource's picture, decoded; nullptr when there is no such resource or
// its bytes are not a picture.
DecodedPicture* OpenResourcePicture(int id, const char* type)
{
    const unsigned char* bytes = nullptr;
    size_t size = 0;
    if (!FindResourceBytes(id, type, &bytes, &size)) {
        return nullptr;
    }
    return OpenPictureBytes(bytes, size);
}

// A picture decoded ahead: the same outcome and GL calls as decoding it here.
// The size is fitted here all the same (it reads the context's largest
// texture size); pixels prepared for another size or key are made anew.
int UploadPreparedPicture(TextureLoader& loader, PreparedPicture* prepared, int id, const char* type,
                          const PictureKey& key, TextureInfo& info)
{
    using Outcome = PreparedPicture::Outcome;
    if (prepared->outcome == Outcome::NoResource || prepared->outcome == Outcome::NotAPicture) {
        return 0;
    }
    int width = 0;
    int height = 0;
    loader.FitTextureSize(prepared->pictureWidth, prepared->pictureHeight, width, height);
    if (prepared->outcome == Outcome::Rendered && width == prepared->width && height == prepared->height &&
        SameKey(key, prepared->key)) {
        UploadConverted(loader, prepared->pixels, width, height, info);
        return 1;
    }
    DecodedPicture* picture = OpenResourcePicture(id, type);
    if (picture == nullptr) {
        return 0;
    }
    return RenderAndUpload(loader, picture, width, height, key, info);
}

}  // namespace

int TextureLoader::LoadPictureResource(int id, const char* type, TextureInfo& info)
{
    const PictureKey key = PictureKeyFor(*this, info.kind);
    PreparedPicture* prepared = preparedPictures != nullptr ? preparedPictures->Take(id, type) : nullptr;
    if (prepared != nullptr) {
        const int result = UploadPreparedPicture(*this, prepared, id, type, key, info);
        ReleasePreparedPicture(prepared);
        return result;
    }
    DecodedPicture* picture = OpenResourcePicture(id, type);
    if (picture == nullptr) {
        return 0;
    }
    return UploadPicture(*this, picture, key, info);
}

int TextureLoader::LoadPictureFile(const char* path, TextureInfo& info)
{
    DecodedPicture* picture = OpenPictureFile(path);
    if (picture == nullptr) {
        return 0;
    }
    // Files carry no kind of their own: the key follows the option alone.
    return UploadPicture(*this, picture, PictureKeyFor(*this, KeyablePicture), info);
}
