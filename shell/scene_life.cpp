#include "shell/scene_life.h"

#include "render/background_textures.h"
#include "render/outline_font.h"
#include "render/scene.h"
#include "settings/settings_store.h"
#include "shell/lifecycle_trace.h"
#include "shell/startup_preparation.h"

namespace {

// The surface the scene was set up on, for the font's lists when they come
// after the first frame.
FrameSurface* SceneSurface = nullptr;
bool FontLater = false;

}  // namespace

void StartScene(FrameSurface* surface, int width, int height)
{
    const bool all = AllPicturesAtStartRequested();
    SetPictureLoading(all ? PictureLoading::AllAtStart : PictureLoading::AsNeeded);
    SceneSurface = surface;
    // The font's lists come first, right after the context: the GL calls
    // keep this order. With the text off no frame draws them, so the first
    // frame does not wait for them: they follow between frames.
    FontLater = !all && !SaverSettings.TextOn;
    if (!FontLater) {
        BuildOutlineFont(surface);
    }
    InitScene(width, height);
    if (all) {
        // Every picture prepared ahead has been taken: the second thread is done.
        FinishSetUpPreparation();
    }
    TraceStep("init-scene");
}

void BetweenFrames()
{
    if (UpdateBackgroundTextures()) {
        return;
    }
    if (FontLater) {
        FontLater = false;
        BuildOutlineFont(SceneSurface);
    }
}

void StopScene()
{
    ShutdownScene();
    FinishSetUpPreparation();
    FontLater = false;
    SceneSurface = nullptr;
}
