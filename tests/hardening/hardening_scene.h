#pragma once
// A whole saver on a small headless context, set up once per test: the
// font, the twelve textures and the galaxy set, as the program builds them,
// with the settings store in a folder of the test's own. Tests change the
// settings and restart the sky between runs without reloading the textures.
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/saver_fixture.h"
#include "tests/support/temporary_folder.h"

class SceneTest : public SaverTest {
protected:
    int SurfaceWidth() const override { return 128; }
    int SurfaceHeight() const override { return 96; }

    void SetUp() override
    {
        SaverTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        configHome_.emplace("hardening");
        ASSERT_FALSE(configHome_->Path().empty());
        const char* previous = std::getenv("XDG_CONFIG_HOME");
        hadConfigHome_ = previous != nullptr;
        previousConfigHome_ = previous ? previous : "";
        setenv("XDG_CONFIG_HOME", configHome_->Path().c_str(), 1);

        seed = 20261211;
        BuildFont();
        InitScene(SurfaceWidth(), SurfaceHeight());
        const Sky& built = CurrentSky();
        std::copy(std::begin(built.FlightPhase), std::end(built.FlightPhase), builtPhases_);
    }

    void TearDown() override
    {
        if (configHome_) {
            configHome_.reset();
            if (hadConfigHome_) {
                setenv("XDG_CONFIG_HOME", previousConfigHome_.c_str(), 1);
            } else {
                unsetenv("XDG_CONFIG_HOME");
            }
        }
        SaverTest::TearDown();
    }

    // Starts the sky afresh from the current settings, at the phases the
    // set-up drew, with new galaxies from where the stream stands; the
    // textures stay.
    void RestartScene()
    {
        Scene().UseSettings(settings);
        Sky& sky = CurrentSky();
        std::copy(std::begin(builtPhases_), std::end(builtPhases_), sky.FlightPhase);
        std::fill(std::begin(sky.GalaxySpin), std::end(sky.GalaxySpin), 0.0f);
        sky.TextPhase = 0;
        sky.TextSpin = 0;
        sky.TextColour.ColourPhase = 0;
        sky.BackgroundIndex = 0;
        AllocateGalaxies(sky.Galaxies, settings, sky.Random);
    }

    const std::string& ConfigHome() const { return configHome_->Path().native(); }

private:
    int builtPhases_[PlacedGalaxies] = {};
    std::optional<TemporaryFolder> configHome_;
    std::string previousConfigHome_;
    bool hadConfigHome_ = false;
};
