#pragma once
// The fixture of the tests that draw: a fresh headless context and a fresh
// saver for each test, made on first use from the test's settings and seed.
// The settings are the test's to change: each frame the fixture draws uses
// them as they stand.
#include <cstring>
#include <memory>
#include <vector>

#include "galaxy/galaxy_set.h"
#include "galaxy/random_source.h"
#include "gl/gl_api.h"
#include "render/frame_steps.h"
#include "text3d/outline_font.h"
#include "render/saver.h"
#include "settings/settings_store.h"
#include "tests/support/gl_test.h"
#include "texture/texture_loader.h"

class SaverTest : public GlTest {
protected:
    void TearDown() override
    {
        if (saver_) {
            saver_->ShutdownScene();
            saver_.reset();
        }
        GlTest::TearDown();
    }

    // The saver under test, made from the settings and seed as they stand.
    Saver& Scene()
    {
        if (!saver_) {
            saver_ = std::make_unique<Saver>(settings, seed, PictureLoading::AllAtStart, clock);
        }
        return *saver_;
    }
    SceneResources& Resources() { return Scene().Resources(); }
    Sky& CurrentSky() { return Scene().FirstSky(); }
    View& FirstView() { return Scene().FirstView(); }

    // A new saver for what follows: the defaults, the fixture's seed.
    void FreshSaver()
    {
        if (saver_) {
            saver_->ShutdownScene();
            saver_.reset();
        }
        settings = DefaultSettings();
        seed = 20240611;
        clock = FrameCountedChangeClock();
    }

    // The set-up a program makes, without the font: viewport, GL state,
    // every picture, the first sky.
    void InitScene(int width, int height)
    {
        Scene().UseSettings(settings);
        Scene().InitScene(Surface(), width, height, false);
    }
    void BuildFont()
    {
        BuildOutlineFont(Resources().Font, Surface(), settings.Text, nullptr);
    }
    FrameOutcome RenderFrame(ClosingCheck closing = {})
    {
        Scene().UseSettings(settings);
        return Scene().RenderFrame(Surface(), closing);
    }
    void PrintText(const char* text)
    {
        PrintFlyingText(Resources().Font, CurrentSky().TextColour, text);
    }

    // The RGBA pixels of the frame, bottom row first.
    std::vector<unsigned char> ReadFrame() const
    {
        std::vector<unsigned char> pixels(static_cast<size_t>(SurfaceWidth()) * SurfaceHeight() * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, SurfaceWidth(), SurfaceHeight(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    void SetText(const char* text)
    {
        std::memset(settings.Text, 0, sizeof settings.Text);
        std::strncpy(settings.Text, text, sizeof settings.Text - 1);
    }

    // No rebuild while a test runs its frames.
    void HoldCycle() { CurrentSky().Galaxies.FramesPerCycle = 1 << 30; }

    SaverSettings settings = DefaultSettings();
    uint32_t seed = 20240611;
    // The saver's change clock: frames alone unless a test sets one.
    ChangeClock clock = FrameCountedChangeClock();

private:
    std::unique_ptr<Saver> saver_;
};

// A 1 x 1 texture of one colour, for plates and sprites whose exact share of
// the frame a test measures.
inline GLuint SolidTexture(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const unsigned char texel[4] = { r, g, b, a };
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}
