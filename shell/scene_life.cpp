#include "shell/scene_life.h"

#include "render/monitor_scenes.h"
#include "render/outline_font.h"
#include "render/scene.h"
#include "shell/lifecycle_trace.h"
#include "shell/startup_preparation.h"

void StartScene(FrameSurface* surface, int width, int height)
{
    // The font's lists come first, right after the context: the GL calls
    // keep this order.
    BuildOutlineFont(surface);
    InitScene(width, height);
    // Every picture prepared ahead has been taken: the second thread is done.
    FinishSetUpPreparation();
    TraceStep("init-scene");
}

void StopScene()
{
    ForgetMonitorScenes();
    ShutdownScene();
    FinishSetUpPreparation();
}
