#pragma once
// A frame that no one will see need not be finished. While the program is
// closing (a signal, a key, a pointer move that ends the saver), a frame is
// given up between galaxies and every few thousand stars, so a slow frame
// does not hold the close back. The shell hands its check to each frame it
// draws, with whatever it reads (its window, its connection); an empty check
// never says so, and every frame runs to its end. A frame that is finished
// makes the same GL calls either way.
struct ClosingCheck {
    bool (*Asks)(void* context) = nullptr;
    void* Context = nullptr;

    bool operator()() const { return Asks != nullptr && Asks(Context); }
};

// How a frame ended: shown, given up part-way with nothing presented, or
// not drawn at all because nobody could see it (the scene moved on
// undrawn, Saver::SkipFrame). The shells note it in their lifecycle trace.
enum class FrameOutcome { Presented, GivenUp, Unseen };
