#include "shell/driver/scene_life.h"

#include "shell/driver/lifecycle_trace.h"
#include "shell/driver/prepared_font.h"
#include "shell/driver/startup_preparation.h"

PictureLoading ChosenPictureLoading()
{
    return AllPicturesAtStartRequested() ? PictureLoading::AllAtStart : PictureLoading::AsNeeded;
}

void StartScene(Saver& saver, FrameSurface* surface, int width, int height)
{
    // The settings are read once per process, so with the text off no frame
    // of this run draws the font's lists.
    if (saver.WantsFont()) {
        StartWithPreparedFont(saver, surface, width, height);
    } else {
        DropPreparedOutlineFont();
        saver.InitScene(surface, width, height, false);
    }
    const bool all = saver.Resources().Backgrounds.Loading == PictureLoading::AllAtStart;
    if (all || !saver.Settings().Background) {
        // Every picture prepared ahead has been taken, or (without the plate)
        // is not wanted, and no later one will be asked for: the second
        // thread is done.
        FinishSetUpPreparation();
    }
    TraceStep("init-scene");
}

bool BetweenFrames(Saver& saver)
{
    return saver.BetweenFrames();
}

void StopScene(Saver& saver)
{
    saver.ShutdownScene();
    FinishSetUpPreparation();
}
