#include "shell/driver/startup_preparation.h"

#include <cstdlib>
#include <cstring>
#include <system_error>

#include "render/scene_state.h"
#include "texture/texture_loader.h"

void StartupPreparation::Prepare()
{
    // The font first: the context needs it before the saver's InitScene needs a picture.
    PrepareExpectedOutlineFont(font_);
    pictures_.PrepareExpected();
}

// The same, then the pictures the scene asks for while it runs.
void StartupPreparation::PrepareAndServe()
{
    PrepareExpectedOutlineFont(font_);
    pictures_.Serve();
}

namespace {

bool Requested(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

}  // namespace

bool SerialStartRequested()
{
    return Requested("ORINTHAL_SERIAL_START");
}

bool AllPicturesAtStartRequested()
{
    return Requested("ORINTHAL_ALL_PICTURES_AT_START");
}

void StartupPreparation::Start()
{
    if (worker_.joinable() || SerialStartRequested()) {
        return;
    }
    // The saver's Start switches mipmapping on, which no picture's pixels depend on;
    // the key and quality options are the loader's as they stand. All twelve
    // in load order, or what the first frame shows: the star sprite and the
    // first background, then whatever the scene asks for later (the next
    // background is asked for after the first frame, so that its pixels do
    // not add to the memory the driver takes for that frame).
    const bool all = AllPicturesAtStartRequested();
    PictureRequest requests[1 + BackgroundCount];
    int count = 0;
    if (all) {
        for (const ScenePicture& picture : ScenePictures()) {
            requests[count++] = PictureRequest{ picture.Id, picture.Type, picture.Kind };
        }
    } else {
        requests[count++] = PictureRequest{ StarSpritePictureId, PictureResourceType, KeyablePicture };
        requests[count++] = PictureRequest{ BackgroundResourceId(0), PictureResourceType, PlainPicture };
        pictures_.OpenRequests();
    }
    // The options a saver's loader has when it starts.
    TextureLoader options;
    options.SetMipmapping(1);
    ExpectPreparedOutlineFont(font_);
    pictures_.Expect(requests, count, options);
    try {
        worker_ = all ? std::thread(&StartupPreparation::Prepare, this)
                      : std::thread(&StartupPreparation::PrepareAndServe, this);
    } catch (const std::system_error&) {
        DropPreparedOutlineFont(font_);
        pictures_.Drop();
    }
}

void StartupPreparation::Finish()
{
    // Whatever is not started by now never will be; what is being prepared
    // is finished and freed, or handed over and freed here. A thread waiting
    // for the scene's requests stops waiting.
    DropPreparedOutlineFont(font_);
    pictures_.Drop();
    if (worker_.joinable()) {
        worker_.join();
    }
    pictures_.Drop();
}
