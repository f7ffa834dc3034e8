#include "shell/driver/scene_life.h"

#include "shell/driver/lifecycle_trace.h"
#include "shell/driver/prepared_font.h"

PictureLoading ChosenPictureLoading()
{
    return AllPicturesAtStartRequested() ? PictureLoading::AllAtStart : PictureLoading::AsNeeded;
}

void StartScene(Saver& saver, StartupPreparation* preparation, FrameSurface* surface, int width, int height)
{
    saver.Resources().Loader.preparedPictures = preparation != nullptr ? &preparation->Pictures() : nullptr;
    // The settings are read once per process, so with the text off no frame
    // of this run draws the font's lists.
    if (saver.WantsFont()) {
        StartWithPreparedFont(saver, preparation != nullptr ? &preparation->Font() : nullptr, surface, width, height);
    } else {
        if (preparation != nullptr) {
            DropPreparedOutlineFont(preparation->Font());
        }
        saver.InitScene(surface, width, height, false);
    }
    const bool all = saver.Resources().Backgrounds.Loading == PictureLoading::AllAtStart;
    if (preparation != nullptr && (all || !saver.Settings().Background)) {
        // Every picture prepared ahead has been taken, or (without the plate)
        // is not wanted, and no later one will be asked for: the second
        // thread is done.
        preparation->Finish();
    }
    TraceStep("init-scene");
}

bool BetweenFrames(Saver& saver)
{
    return saver.BetweenFrames();
}

void StopScene(Saver& saver, StartupPreparation* preparation)
{
    saver.ShutdownScene();
    if (preparation != nullptr) {
        preparation->Finish();
    }
    // The service may go before the saver does.
    saver.Resources().Loader.preparedPictures = nullptr;
}
