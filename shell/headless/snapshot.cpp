// The headless snapshot: the scene drawn on an EGL pbuffer for a number of
// frames, the last one read back and written as a PNG file.
#include "shell/headless/snapshot.h"

#include <cstdio>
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

namespace {

// Rows of the frame read back this many at a time: a band of a 4K frame is
// half a megabyte, where the whole frame would be 33.
constexpr int BandRows = 32;

}  // namespace

FrameRows::FrameRows(int width, int height) : width_(width), height_(height)
{
    const int rows = height < BandRows ? height : BandRows;
    try {
        band_.resize(static_cast<std::size_t>(width > 0 ? width : 0) * 4 * static_cast<std::size_t>(rows > 0 ? rows : 0));
    } catch (const std::bad_alloc&) {
        band_.clear();
    }
}

bool FrameRows::Row(int y, unsigned char* rgb)
{
    if (band_.empty() || y < 0 || y >= height_) {
        return false;
    }
    // GL's rows run bottom to top; a picture's top to bottom. The band
    // holding picture row y starts at a multiple of BandRows from the top.
    const int top = y / BandRows * BandRows;
    if (top != bandTop_) {
        const int rows = height_ - top < BandRows ? height_ - top : BandRows;
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, height_ - top - rows, width_, rows, GL_RGBA, GL_UNSIGNED_BYTE, band_.data());
        bandTop_ = top;
        bandRows_ = rows;
    }
    // The band's first row is its lowest: picture row top + bandRows - 1.
    const unsigned char* from = band_.data() + static_cast<std::size_t>(bandTop_ + bandRows_ - 1 - y) * width_ * 4;
    for (int x = 0; x < width_; ++x) {
        rgb[3 * x] = from[4 * x];
        rgb[3 * x + 1] = from[4 * x + 1];
        rgb[3 * x + 2] = from[4 * x + 2];
    }
    return true;
}

std::vector<unsigned char> ReadFramePixels(int width, int height)
{
    FrameRows rows(width, height);
    std::vector<unsigned char> pixels;
    const std::size_t rgbRow = static_cast<std::size_t>(width) * 3;
    try {
        pixels.resize(rgbRow * static_cast<std::size_t>(height));
    } catch (const std::bad_alloc&) {
        return {};
    }
    for (int y = 0; y < height; ++y) {
        if (!rows.Row(y, pixels.data() + static_cast<std::size_t>(y) * rgbRow)) {
            return {};
        }
    }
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
    // Its frames are ticks of the nominal 50 ms, however fast they are drawn.
    Saver saver(settings, options.seed.value_or(0), ChosenPictureLoading(), FrameCountedChangeClock());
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
    // Every frame drawn whole: the snapshot is the reference picture, each
    // frame the whole sequence of its GL calls (KeepHeadlessFrames is not
    // asked for here).
    run.Start(surface, width, height);

    SaverFrames frames;
    StartSaverFrames(&frames, surface, options.showFps);
    for (int frame = 1; frame <= options.frames; ++frame) {
        // Nothing is made for frames after the last.
        if (run.Ticked(DrawSaverFrame(&frames, saver), frame < options.frames)) {
            ReturnFreedMemory();
        }
    }
    // The picture is written while the frame is still in the context, read
    // back in bands as its rows are compressed.
    FrameRows rows(width, height);
    const bool readable = rows.Readable();
    const bool written = readable && WritePngRows(options.snapshotPath, width, height,
                                                  [&rows](int y, unsigned char* rgb) { return rows.Row(y, rgb); },
                                                  &error);

    run.Stop();
    TraceStep("shutdown-scene");
    DestroyHeadlessContext(context);
    TraceStep("destroy-gl-context");

    if (!readable) {
        std::fprintf(stderr, "orinthal: out of memory: cannot read back the %dx%d frame\n", width, height);
        return 1;
    }
    if (!written) {
        std::fprintf(stderr, "orinthal: %s\n", PrintableLine(error).c_str());
        return 1;
    }
    TraceStep("exit 0");
    return 0;
}
