// The headless snapshot: the scene drawn on an EGL pbuffer for a number of
// frames, the last one read back and written as a PNG file.
#include "shell/headless/snapshot.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "gl/gl_api.h"
#include "render/depth_buffer.h"
#include "shell/driver/linux_fps_surface.h"
#include "util/printable_line.h"
#include "shell/options/command_line.h"
#include "shell/headless/egl_context.h"
#include "shell/driver/lifecycle_trace.h"
#include "shell/posix/linux_program_start.h"
#include "shell/headless/png_file.h"
#include "shell/posix/posix_resource_shortage.h"
#include "shell/driver/saver_run.h"
#include "shell/driver/scene_life.h"
#include "shell/options/run_settings.h"

std::vector<unsigned char> ReadFramePixels(int width, int height)
{
    // One buffer, the size of the frame as read, made RGB in place: the
    // frame is read while the GL driver holds most of the process's memory.
    const std::size_t rgbaRow = static_cast<std::size_t>(width) * 4;
    const std::size_t rgbRow = static_cast<std::size_t>(width) * 3;
    const std::size_t rows = static_cast<std::size_t>(height);
    std::vector<unsigned char> pixels;
    std::vector<unsigned char> spare;
    try {
        pixels.resize(rgbaRow * rows);
        spare.resize(rgbRow);
    } catch (const std::bad_alloc&) {
        return {};
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

    // Each pixel's alpha dropped, front to back: every byte is written at or
    // before the place it was read from.
    unsigned char* to = pixels.data();
    for (std::size_t i = 0; i < rgbaRow * rows; i += 4) {
        *to++ = pixels[i];
        *to++ = pixels[i + 1];
        *to++ = pixels[i + 2];
    }
    // GL's rows run bottom to top; a picture's top to bottom.
    for (std::size_t y = 0; y < rows / 2; ++y) {
        unsigned char* top = pixels.data() + y * rgbRow;
        unsigned char* bottom = pixels.data() + (rows - 1 - y) * rgbRow;
        std::memcpy(spare.data(), top, rgbRow);
        std::memcpy(top, bottom, rgbRow);
        std::memcpy(bottom, spare.data(), rgbRow);
    }
    pixels.resize(rgbRow * rows);
    return pixels;
}

int RunSnapshot(const SaverOptions& options, StartupPreparation& preparation)
{
    const int width = options.width;
    const int height = options.height;

    // A target we would refuse at the end is refused before any work.
    if (const std::string problem = SnapshotTargetProblem(options.snapshotPath); !problem.empty()) {
        std::fprintf(stderr, "orinthal: %s\n", PrintableLine(problem).c_str());
        return 1;
    }

    TraceStep("create %dx%d", width, height);
    const SaverSettings settings = LoadRunSettings(options);
    TraceStep("load-settings");
    Saver saver(settings, options.seed.value_or(0), ChosenPictureLoading());
    // Frames back to back: the tick's period does not matter here.
    SaverRun run(saver, 0, &preparation);

    std::string error;
    HeadlessContext* context = CreateHeadlessContext(width, height, &error, DepthBufferBits(settings));
    if (context == nullptr) {
        const std::string shortage = ResourceShortage();
        std::fprintf(stderr, "orinthal: %s%s\n", error.c_str(), shortage.empty() ? "" : (": " + shortage).c_str());
        return 1;
    }
    TraceStep("create-gl-context");
    FrameSurface* surface = HeadlessSurface(context);
    run.Start(surface, width, height);

    SaverFrames frames;
    StartSaverFrames(&frames, surface, options.showFps);
    for (int frame = 1; frame <= options.frames; ++frame) {
        // Nothing is made for frames after the last.
        if (run.Ticked(DrawSaverFrame(&frames, saver), frame < options.frames)) {
            ReturnFreedMemory();
        }
    }
    const std::vector<unsigned char> pixels = ReadFramePixels(width, height);

    run.Stop();
    TraceStep("shutdown-scene");
    DestroyHeadlessContext(context);
    TraceStep("destroy-gl-context");

    if (pixels.empty()) {
        std::fprintf(stderr, "orinthal: out of memory: cannot read back the %dx%d frame\n", width, height);
        return 1;
    }
    if (!WritePngFile(options.snapshotPath, width, height, pixels, &error)) {
        std::fprintf(stderr, "orinthal: %s\n", PrintableLine(options.snapshotPath + ": " + error).c_str());
        return 1;
    }
    TraceStep("exit 0");
    return 0;
}
