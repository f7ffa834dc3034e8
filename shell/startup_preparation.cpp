#include "shell/startup_preparation.h"

#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "render/outline_font.h"
#include "render/scene.h"
#include "texture/prepared_pictures.h"
#include "texture/texture_loader.h"

namespace {

std::thread Worker;

void Prepare()
{
    // The font first: the context needs it before InitScene needs a picture.
    PrepareExpectedOutlineFont();
    PrepareExpectedPictures();
}

}  // namespace

bool SerialStartRequested()
{
    const char* value = std::getenv("ORINTHAL_SERIAL_START");
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

void StartSetUpPreparation()
{
    if (Worker.joinable() || SerialStartRequested()) {
        return;
    }
    // InitScene switches mipmapping on, which no picture's pixels depend on;
    // the key and quality options are the loader's as they stand.
    PictureRequest requests[1 + BackgroundCount];
    int count = 0;
    for (const ScenePicture& picture : ScenePictures()) {
        requests[count++] = PictureRequest{ picture.Id, picture.Type, picture.Kind };
    }
    ExpectPreparedOutlineFont();
    ExpectPreparedPictures(requests, count, GlobalTextureLoader);
    try {
        Worker = std::thread(Prepare);
    } catch (const std::system_error&) {
        DropPreparedOutlineFont();
        DropPreparedPictures();
        return;
    }
    // A program that ends before InitScene (no display, no such window) stops
    // the thread before exit destroys what it works with.
    static bool registered = false;
    if (!registered) {
        registered = std::atexit(FinishSetUpPreparation) == 0;
    }
}

void FinishSetUpPreparation()
{
    // Whatever is not started by now never will be; what is being prepared
    // is finished and freed, or handed over and freed here.
    DropPreparedOutlineFont();
    DropPreparedPictures();
    if (Worker.joinable()) {
        Worker.join();
    }
    DropPreparedPictures();
}
