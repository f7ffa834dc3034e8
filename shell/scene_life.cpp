#include "shell/scene_life.h"

#include "render/background_textures.h"
#include "render/monitor_scenes.h"
#include "text3d/outline_font.h"
#include "render/scene.h"
#include "settings/settings_store.h"
#include "shell/lifecycle_trace.h"
#include "shell/startup_preparation.h"

void StartScene(FrameSurface* surface, int width, int height)
{
    const bool all = AllPicturesAtStartRequested();
    SetPictureLoading(all ? PictureLoading::AllAtStart : PictureLoading::AsNeeded);
    // The font's lists come first, right after the context: the GL calls
    // keep this order. The settings are read once per process, so with the
    // text off no frame of this run draws them: they are not made at all,
    // and the glyphs prepared for them are given up.
    if (all || SaverSettings.TextOn) {
        BuildOutlineFont(surface);
    } else {
        DropPreparedOutlineFont();
    }
    InitScene(width, height);
    if (all || !SaverSettings.Background) {
        // Every picture prepared ahead has been taken, or (without the plate)
        // is not wanted, and no later one will be asked for: the second
        // thread is done.
        FinishSetUpPreparation();
    }
    TraceStep("init-scene");
}

bool BetweenFrames()
{
    return UpdateBackgroundTextures();
}

void StopScene()
{
    ForgetMonitorScenes();
    ShutdownScene();
    FinishSetUpPreparation();
}
