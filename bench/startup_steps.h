#pragma once
// The steps of start-up, in order, as the lifecycle trace names them (the
// first also matches its lines "create ..."), the name startup_bench gives
// their counters ("<counter>_ms", "<counter>_rss_mb", "serial_" before both
// for the serial start), and how the report names each on Linux and under
// Wine. scripts/bench reads the rows below too: keep each on one line.
struct StartupStep {
    const char* traceLine;
    const char* counter;
    const char* linuxLabel;
    const char* windowsLabel;
};

inline constexpr StartupStep StartupSteps[] = {
    {"create", "create", "process loaded, window or surface asked for", "WM_CREATE reached (Wine and the module loaded)"},
    {"create-gl-context", "gl_context", "GL context made, outline font built", "WGL context made, outline font built"},
    {"init-scene", "init_scene", "the saver started: the textures it makes, galaxies", "the saver started: the textures it makes, galaxies"},
    {"tick 1", "first_frame", "first frame presented", "first frame presented (first WM_TIMER)"},
};
