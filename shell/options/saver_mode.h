#pragma once
// What a run of the Linux program does: the one list of its modes, which the
// command line chooses and the options table says each option combines with.

enum class SaverMode {
    OwnWindow,   // no mode option: a window of its own
    Fullscreen,  // --fullscreen
    Root,        // --root: $XSCREENSAVER_WINDOW or the root window
    WindowId,    // --window-id ID: inside another program's window
    Snapshot,    // --snapshot FILE: headless, to a PNG
    Configure,   // --configure: the settings dialog
    Idle,        // --idle: the resident watcher that starts --fullscreen when idle
    Help,        // --help
    Version,     // --version
    Credits,     // --credits
};
