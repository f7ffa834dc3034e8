// Frames that redraw only what moved show the pixels of frames drawn whole:
// a whole picture cycle, text and --fps on, on a tall, a wide and a divided
// drawable and a view drawn alone, with back buffers one, two and three
// presents old.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "render/saver.h"
#include "settings/settings_store.h"
#include "shell/driver/linux_fps_surface.h"
#include "tests/support/gl_test.h"

namespace {

// A swap chain of framebuffers on the test's context: a present keeps the
// picture shown and moves on to the next buffer. Once each has been shown,
// the one drawn next is as many presents old as there are buffers.
struct ChainSurface {
    FrameSurface surface;  // first: the saver is handed its address
    int width = 0, height = 0, buffers = 1;
    bool tellsAge = false;
    GLuint framebuffers[3] = {}, colours[3] = {}, depths[3] = {};
    int current = 0;
    int presents = 0;
    std::vector<std::vector<unsigned char>> shown;
    int partialPresents = 0;  // presented with less than the whole drawable
};

void ShowAndSwap(ChainSurface* chain)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(chain->width) * chain->height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, chain->width, chain->height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    chain->shown.push_back(std::move(pixels));
    ++chain->presents;
    chain->current = (chain->current + 1) % chain->buffers;
    glBindFramebuffer(GL_FRAMEBUFFER, chain->framebuffers[chain->current]);
}

void Present(FrameSurface* self)
{
    ShowAndSwap(reinterpret_cast<ChainSurface*>(self));
}

BackBufferState Query(FrameSurface* self)
{
    auto* chain = reinterpret_cast<ChainSurface*>(self);
    if (!chain->tellsAge) {
        return { 0, false };
    }
    return { chain->presents >= chain->buffers ? chain->buffers : 0, true };
}

void PresentDamage(FrameSurface* self, const DamageRect* rects, int count)
{
    auto* chain = reinterpret_cast<ChainSurface*>(self);
    long long pixels = 0;
    for (int i = 0; i < count; ++i) {
        pixels += RectPixels(rects[i]);
        EXPECT_TRUE(rects[i].X0 >= 0 && rects[i].Y0 >= 0 && rects[i].X1 <= chain->width &&
                    rects[i].Y1 <= chain->height);
    }
    if (pixels < static_cast<long long>(chain->width) * chain->height) {
        ++chain->partialPresents;
    }
    ShowAndSwap(chain);
}

void MakeChain(ChainSurface& chain)
{
    chain.surface.Present = Present;
    chain.surface.QueryBack = Query;
    chain.surface.PresentDamage = PresentDamage;
    glGenFramebuffers(chain.buffers, chain.framebuffers);
    glGenRenderbuffers(chain.buffers, chain.colours);
    glGenRenderbuffers(chain.buffers, chain.depths);
    for (int b = 0; b < chain.buffers; ++b) {
        glBindRenderbuffer(GL_RENDERBUFFER, chain.colours[b]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, chain.width, chain.height);
        glBindRenderbuffer(GL_RENDERBUFFER, chain.depths[b]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, chain.width, chain.height);
        glBindFramebuffer(GL_FRAMEBUFFER, chain.framebuffers[b]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, chain.colours[b]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, chain.depths[b]);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        // What a fresh buffer holds is nobody's: a colour no frame shows.
        glClearColor(1, 0, 1, 1);
        glClearDepth(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, chain.framebuffers[0]);
}

void DropChain(ChainSurface& chain)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(chain.buffers, chain.framebuffers);
    glDeleteRenderbuffers(chain.buffers, chain.colours);
    glDeleteRenderbuffers(chain.buffers, chain.depths);
}

struct Layout {
    const char* name;
    int width, height;
    std::vector<MonitorArea> areas;  // none: one view over the drawable
    bool viewAlone = false;          // the first view drawn alone, as on an output of its own
};

SaverSettings BusySettings()
{
    SaverSettings settings = DefaultSettings();
    settings.Number = 1000;
    settings.Background = 1;
    settings.TextOn = 1;
    settings.RotateX = settings.RotateY = settings.RotateZ = 1;
    settings.RotateSpeed = 4;
    settings.TravelSpeed = 30;
    settings.CycleLength = 10;
    std::snprintf(settings.Text, sizeof settings.Text, "%s", "Partial \xc3\xa9toiles");
    return settings;
}

constexpr int CycleFrames = 30;

// The frames a saver shows on a chain of buffers: every frame presented
// with --fps, whose lines change each frame.
std::vector<std::vector<unsigned char>> RunCycle(const Layout& layout, int buffers, bool tellsAge, int frames,
                                                 int* partialPresents)
{
    ChainSurface chain;
    chain.width = layout.width;
    chain.height = layout.height;
    chain.buffers = buffers;
    chain.tellsAge = tellsAge;
    MakeChain(chain);

    // Time counted in frames, so both runs change pictures on the same frames.
    auto saver = std::make_unique<Saver>(BusySettings(), 3838u, PictureLoading::AllAtStart, FrameCountedChangeClock());
    saver->InitScene(&chain.surface, layout.width, layout.height, true);
    if (!layout.areas.empty()) {
        saver->SetMonitorAreas(layout.width, layout.height, layout.areas);
    }
    // A short cycle: each ends with a new picture and new galaxies.
    for (const ViewId id : saver->Views()) {
        saver->FindView(id)->Sky.Galaxies.FramesPerCycle = CycleFrames;
    }
    SaverFrames drawing{};
    StartSaverFrames(&drawing, &chain.surface, true);
    // The overlay's lines are the test's: no period ever ends.
    drawing.fps.counter.periodStartNs = INT64_MAX / 2;
    for (int frame = 0; frame < frames; ++frame) {
        std::snprintf(drawing.fps.counter.lines[0], sizeof drawing.fps.counter.lines[0], "FPS: %d", frame % 97);
        std::snprintf(drawing.fps.counter.lines[1], sizeof drawing.fps.counter.lines[1], "Frame: %d.5 ms", frame);
        const FrameOutcome outcome =
            layout.viewAlone
                ? DrawSaverViewFrame(&drawing, *saver, saver->FirstView().Id, layout.width, layout.height)
                : DrawSaverFrame(&drawing, *saver);
        EXPECT_EQ(outcome, FrameOutcome::Presented);
        saver->BetweenFrames();
    }
    saver->ShutdownScene();
    saver.reset();
    DropChain(chain);
    *partialPresents = chain.partialPresents;
    return std::move(chain.shown);
}

class PartialFrames : public GlTest {};

TEST_F(PartialFrames, ShowTheFramesDrawnWholeOverACycle)
{
    // Past the ends of two cycles: the next picture and the rebuilt
    // galaxies are drawn whole, then partly again.
    constexpr int Frames = 2 * (CycleFrames + 1) + 8;
    const struct {
        Layout layout;
        int buffers;
    } cases[] = {
        { { "tall", 90, 160, {} }, 1 },
        { { "tall", 90, 160, {} }, 3 },
        { { "wide", 200, 90, {} }, 2 },
        { { "divided", 200, 90, { { 0, 0, 120, 90 }, { 120, 20, 80, 50 } } }, 2 },
        { { "a view alone", 160, 100, {}, true }, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout.name << ", back buffers " << c.buffers << " presents old");
        int partial = 0;
        const auto whole = RunCycle(c.layout, 1, false, Frames, &partial);
        EXPECT_EQ(partial, 0);
        const auto damaged = RunCycle(c.layout, c.buffers, true, Frames, &partial);
        EXPECT_GT(partial, 0) << "no frame was presented with its damage";
        ASSERT_EQ(damaged.size(), whole.size());
        for (size_t f = 0; f < whole.size(); ++f) {
            ASSERT_TRUE(damaged[f] == whole[f]) << "frame " << f << " differs";
        }
    }
}

}  // namespace
