// The headless snapshot: the scene drawn on an EGL pbuffer for a number of
// frames, the last one read back and written as a PNG file.
#include "shell/snapshot.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "gl/gl_api.h"
#include "render/linux_fps_surface.h"
#include "settings/printable_line.h"
#include "settings/settings_store.h"
#include "shell/command_line.h"
#include "shell/egl_context.h"
#include "shell/lifecycle_trace.h"
#include "shell/png_file.h"
#include "shell/posix_resource_shortage.h"
#include "shell/scene_life.h"

std::vector<unsigned char> ReadFramePixels(int width, int height)
{
    // Four bytes a pixel for GL's RGBA read; e.g. width 640 gives a 2560-byte row, and the RGB
    // copy gets 1920 bytes.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> rgba;
    std::vector<unsigned char> rgb;
    // If allocation fails the result is empty, which RunSnapshot reports as out of memory after
    // the context is torn down.
    try {
        rgba.resize(stride * static_cast<std::size_t>(height));
        rgb.resize(static_cast<std::size_t>(width) * 3 * static_cast<std::size_t>(height));
    } catch (const std::bad_alloc&) {
        return {};
    }
    // Alignment 1 keeps GL's rows packed at exactly stride bytes, matching the indexing below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());

    // GL's rows run bottom to top; a picture's top to bottom.
    for (int y = 0; y < height; ++y) {
        // Row y of the picture is GL row height-1-y; e.g. with height 480, picture row 0 comes
        // from GL row 479.
        const unsigned char* from = rgba.data() + static_cast<std::size_t>(height - 1 - y) * stride;
        unsigned char* to = rgb.data() + static_cast<std::size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            // Copies R, G and B and drops alpha.
            std::memcpy(to + x * 3, from + x * 4, 3);
        }
    }
    return rgb;
}

int RunSnapshot(const SaverOptions& options)
{
    const int width = options.width;
    const int height = options.height;

    // A target we would refuse at the end is refused before any work.
    if (const std::string problem = SnapshotTargetProblem(options.snapshotPath); !problem.empty()) {
        std::fprintf(stderr, "orinthal: %s\n", PrintableLine(problem).c_str());
        return 1;
    }

    TraceStep("create %dx%d", width, height);
    // The global SaverSettings is filled here, before StartScene reads it.
    LoadSettings();
    ApplySettingsOverrides(options.overrides, &SaverSettings);
    TraceStep("load-settings");

    std::string error;
    HeadlessContext* context = CreateHeadlessContext(width, height, &error);
    if (context == nullptr) {
        // The context's error alone may blame the wrong thing; the shortage, when one shows, is
        // appended after a colon.
        const std::string shortage = ResourceShortage();
        std::fprintf(stderr, "orinthal: %s%s\n", error.c_str(), shortage.empty() ? "" : (": " + shortage).c_str());
        return 1;
    }
    TraceStep("create-gl-context");
    FrameSurface* surface = HeadlessSurface(context);
    StartScene(surface, width, height);

    SaverFrames frames;
    StartSaverFrames(&frames, surface, options.showFps);
    for (int frame = 1; frame <= options.frames; ++frame) {
        DrawSaverFrame(&frames);
        TraceStep("tick %d", frame);
    }
    // Read before StopScene and the context's destruction, while the last frame is still in the
    // framebuffer.
    const std::vector<unsigned char> pixels = ReadFramePixels(width, height);

    StopScene();
    TraceStep("shutdown-scene");
    DestroyHeadlessContext(context);
    TraceStep("destroy-gl-context");

    // Checked only after teardown, so the scene and context are freed and traced even when the
    // read-back failed.
    if (pixels.empty()) {
        std::fprintf(stderr, "orinthal: out of memory: cannot read back the %dx%d frame\n", width, height);
        return 1;
    }
    // The path gets its own prefix here; the whole line is passed through PrintableLine before
    // printing.
    if (!WritePngFile(options.snapshotPath, width, height, pixels, &error)) {
        std::fprintf(stderr, "orinthal: %s\n", PrintableLine(options.snapshotPath + ": " + error).c_str());
        return 1;
    }
    TraceStep("exit 0");
    return 0;
}
