#pragma once
// The idle watcher's command line, "--idle [--idle-after SECONDS]", as the
// watcher's own program reads it again after the saver's handed the run
// over. Pure, for the tests.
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

IdleCommandLine ParseIdleCommandLine(const std::vector<std::string>& arguments);
