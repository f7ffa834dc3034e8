// The watcher's command line and its decisions, apart from every desktop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/options/idle_options.h"
#include "shell/idle/idle_watcher.h"

namespace {

// afterSeconds is compared only for cases that parse, and error must match exactly, empty when
// parsing succeeds.
struct CommandLineCase {
    std::vector<std::string> arguments;
    bool ok;
    int afterSeconds;  // 0: none given
    std::string error;
};

TEST(IdleCommandLine, ParsesItsOwnOptionsAndNothingElse)
{
    // Both ends of the range (1 and 86400) pass and the values just outside (0 and 86401) fail;
    // the separate and "=" forms are both accepted in either order; a control byte in the value is
    // echoed escaped, as \x1b.
    const CommandLineCase cases[] = {
        {{"--idle"}, true, 0, ""},
        {{"-idle"}, true, 0, ""},
        {{"--idle", "--idle-after", "1"}, true, 1, ""},
        {{"--idle-after=86400", "--idle"}, true, 86400, ""},
        {{"--idle", "--idle-after", "0"}, false, 0,
         "--idle-after: expected a whole number of seconds from 1 to 86400, got \"0\""},
        {{"--idle", "--idle-after", "86401"}, false, 0,
         "--idle-after: expected a whole number of seconds from 1 to 86400, got \"86401\""},
        {{"--idle", "--idle-after", "2s"}, false, 0,
         "--idle-after: expected a whole number of seconds from 1 to 86400, got \"2s\""},
        {{"--idle", "--idle-after="}, false, 0,
         "--idle-after: expected a whole number of seconds from 1 to 86400, got \"\""},
        {{"--idle", "--idle-after"}, false, 0, "--idle-after needs a value"},
        {{"--idle-after", "5"}, false, 0, "--idle-after applies only to --idle"},
        {{"--idle=yes"}, false, 0, "--idle takes no value"},
        {{"--idle", "--fullscreen"}, false, 0, "\"--fullscreen\" does not apply to --idle"},
        {{"--idle", "--idle-after", "\x1b[2J"}, false, 0,
         "--idle-after: expected a whole number of seconds from 1 to 86400, got \"\\x1b[2J\""},
    };
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const IdleCommandLine parsed = ParseIdleCommandLine(c.arguments);
        EXPECT_EQ(parsed.ok, c.ok);
        EXPECT_EQ(parsed.error, c.error);
        if (c.ok) {
            // value_or(0) lets a parse with no --idle-after match the table's 0.
            EXPECT_EQ(parsed.options.afterSeconds.value_or(0), c.afterSeconds);
        }
    }
}

// One event after another, each with the actions it must give.
enum class Event { Idle, Active, SaverEnded, Lock, Unlock, LockAsked, Inhibit, Uninhibit, SwitchOff, SwitchOn, Minutes7 };

struct Step {
    Event event;
    WatcherActions expected;
};

// The three fields, in order, are startSaver, endSaver and watchSeconds; a watchSeconds of nullopt
// means what is watched stays unchanged.
constexpr WatcherActions None{};
constexpr WatcherActions Start{true, false, std::nullopt};
constexpr WatcherActions End{false, true, std::nullopt};

// Only watchSeconds is set; Watch(0) in the sequences is the expected result when watching stops.
WatcherActions Watch(int seconds)
{
    WatcherActions actions;
    actions.watchSeconds = seconds;
    return actions;
}

// The settings events change the caller's stored copy and hand the whole of it over, so changes
// build up across steps: after Minutes7 a later SwitchOn still carries 7 minutes.
WatcherActions Apply(IdleWatcher& watcher, Event event, IdleSettings& stored)
{
    switch (event) {
    case Event::Idle:
        return watcher.Idle();
    case Event::Active:
        return watcher.Active();
    case Event::SaverEnded:
        return watcher.SaverEnded();
    case Event::Lock:
        return watcher.Locked(true);
    case Event::Unlock:
        return watcher.Locked(false);
    case Event::LockAsked:
        return watcher.LockAsked();
    case Event::Inhibit:
        return watcher.Inhibited(true);
    case Event::Uninhibit:
        return watcher.Inhibited(false);
    case Event::SwitchOff:
        stored.start = IdleSwitch::Off;
        return watcher.SettingsChanged(stored);
    case Event::SwitchOn:
        stored.start = IdleSwitch::On;
        return watcher.SettingsChanged(stored);
    case Event::Minutes7:
        stored.minutes = 7;
        return watcher.SettingsChanged(stored);
    }
    // Reached only for a value outside the enumerators.
    return None;
}

struct Sequence {
    const char* name;
    std::optional<int> afterSeconds;
    std::vector<Step> steps;
};

TEST(IdleWatcher, StartsAndEndsTheSaverAsTheSessionGoes)
{
    // With the default stored settings SwitchOn gives Watch(600), and Minutes7 gives Watch(420) (7
    // × 60); repeating Minutes7 gives None because nothing changed. With --idle-after 2, Minutes7
    // gives None and SwitchOn returns to Watch(2).
    const Sequence sequences[] = {
        {"the cycle: idle starts one saver, the next idle after it ended starts the next",
         std::nullopt,
         {{Event::Idle, Start}, {Event::Idle, None}, {Event::Active, None}, {Event::SaverEnded, None},
          {Event::Idle, Start}}},
        {"a saver that ended before the input was reported waits for a new idle period",
         std::nullopt,
         {{Event::Idle, Start}, {Event::SaverEnded, None}, {Event::Idle, Start}}},
        {"locking ends the saver; none starts while locked, the next after unlocking",
         std::nullopt,
         {{Event::Idle, Start}, {Event::Lock, End}, {Event::SaverEnded, None}, {Event::Idle, None},
          {Event::Active, None}, {Event::Unlock, None}, {Event::Idle, Start}}},
        {"asked to lock: the saver ends, nothing else changes",
         std::nullopt,
         {{Event::LockAsked, None}, {Event::Idle, Start}, {Event::LockAsked, End}, {Event::SaverEnded, None},
          {Event::Idle, Start}}},
        {"an inhibitor holds it off, and a running saver is left to the user",
         std::nullopt,
         {{Event::Inhibit, None}, {Event::Idle, None}, {Event::Active, None}, {Event::Uninhibit, None},
          {Event::Idle, Start}, {Event::Inhibit, None}, {Event::SaverEnded, None}}},
        {"the switch turned off stops watching and leaves a running saver; on again watches anew",
         std::nullopt,
         {{Event::Idle, Start}, {Event::SwitchOff, Watch(0)}, {Event::SaverEnded, None}, {Event::Idle, None},
          {Event::SwitchOn, Watch(600)}, {Event::Idle, Start}}},
        {"a new stored delay is watched for at once",
         std::nullopt,
         {{Event::Minutes7, Watch(420)}, {Event::Minutes7, None}, {Event::Idle, Start}}},
        {"--idle-after outlasts a new stored delay but not the switch",
         2,
         {{Event::Minutes7, None}, {Event::SwitchOff, Watch(0)}, {Event::Idle, None}, {Event::SwitchOn, Watch(2)},
          {Event::Idle, Start}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        IdleSettings stored;
        // The watcher takes stored at construction, while the test keeps its own copy to change
        // and pass back through Apply.
        IdleWatcher watcher(stored, sequence.afterSeconds);
        // The first watch time is the --idle-after seconds when given, otherwise the default
        // minutes × 60.
        EXPECT_EQ(watcher.WatchSeconds(), sequence.afterSeconds.value_or(DefaultIdleMinutes * 60));
        for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const WatcherActions got = Apply(watcher, sequence.steps[i].event, stored);
            EXPECT_EQ(got.startSaver, sequence.steps[i].expected.startSaver);
            EXPECT_EQ(got.endSaver, sequence.steps[i].expected.endSaver);
            EXPECT_EQ(got.watchSeconds, sequence.steps[i].expected.watchSeconds);
        }
    }
}

// A stored switch that is off overrides the stored 3 minutes: nothing is watched, and even an Idle
// event does not start the saver.
TEST(IdleWatcher, StoredSwitchOffWatchesNothingFromTheStart)
{
    IdleSettings stored;
    stored.start = IdleSwitch::Off;
    stored.minutes = 3;
    IdleWatcher watcher(stored, std::nullopt);
    EXPECT_EQ(watcher.WatchSeconds(), 0);
    EXPECT_FALSE(watcher.Idle().startSaver);
}

}  // namespace
