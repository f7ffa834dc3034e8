#pragma once
// The clock that keeps whole-screen changes apart. At a cycle's end the
// whole picture and every galaxy change at once; more than one such change a
// second is a flashing pattern that can trigger seizures. The cycle counts
// frames, at least 21 of them, which is a second only at the nominal 20
// frames a second: a faster frame rate (a short --delay, a compositor's
// frame callbacks) would bring the changes closer. So a change that falls due
// less than a second after the frame that first drew the sky's pictures
// (its very first frame, or the one after its last change) began waits for
// that second on the clock, and the frames go on counting meanwhile.
#include <chrono>
#include <functional>

// The least time between two whole-screen changes of one sky.
inline constexpr std::chrono::nanoseconds ShortestChangeInterval = std::chrono::seconds(1);

// Now on a clock that never goes back, counted from any start, read as each
// frame begins. An empty one counts time in frames alone, at the nominal 20
// a second: every cycle is then a second or more and no change is ever held.
using ChangeClock = std::function<std::chrono::nanoseconds()>;

// The system's monotonic clock, read as each frame begins: for a saver whose
// ticks come from somewhere without deadlines of its own (a window timer).
ChangeClock MonotonicChangeClock();
// Time counted in frames, whatever the wall time: for frames that must be the
// same on every machine (a snapshot's --frames).
inline ChangeClock FrameCountedChangeClock() { return {}; }

// A tick's time for the change clock, from a loop that ticks on absolute
// deadlines period apart on the monotonic clock: the deadline it was due
// at, so that frames at the nominal rate are never held, however late each
// one is drawn (every tick is then at least a period after the one before,
// and a cycle's 21 frames at least a second); but never more than two
// periods before now, so that a tick that came long after its deadline (a
// compositor that withheld the frame) is not dated back to it. With no
// period (--delay 0) it is now itself.
inline std::chrono::nanoseconds TickTime(std::chrono::nanoseconds deadline, std::chrono::nanoseconds now,
                                         std::chrono::nanoseconds period)
{
    return deadline > now - 2 * period ? deadline : now - 2 * period;
}
