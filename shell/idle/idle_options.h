#pragma once
// The idle watcher's command line: "--idle [--idle-after SECONDS]". Pure, so
// that the saver's command line can hand such a run over whole and the
// tests can check it without starting anything.
#include <optional>
#include <string>
#include <vector>

// --idle-after: a second at least (the tests' cycles), a day at most.
inline constexpr int MinIdleAfterSeconds = 1;
inline constexpr int MaxIdleAfterSeconds = 86400;

struct IdleOptions {
    std::optional<int> afterSeconds;  // --idle-after, over the stored delay for this run
};

struct IdleCommandLine {
    bool ok = false;
    IdleOptions options;
    std::string error;  // one line, when !ok
};

// Whether the arguments (argv[1..]) ask for the watcher: --idle or
// --idle-after anywhere, with one dash or two, before any "=VALUE".
bool AsksForIdleWatcher(const std::vector<std::string>& arguments);

IdleCommandLine ParseIdleCommandLine(const std::vector<std::string>& arguments);
