#pragma once
// Naming the real cause when a library gives up without saying why: a GL
// driver or Xlib that cannot get memory or a file descriptor reports only
// that it failed, and its message would blame the wrong thing.
#include <string>

// "out of memory ..." or "too many open files ..." when the process is
// short of either right now; empty when neither shows.
std::string ResourceShortage();
