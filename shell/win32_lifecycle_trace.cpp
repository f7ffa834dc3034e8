// The lifecycle trace of the Windows module: with ORINTHAL_TRACE=FILE in the
// environment, one line per step is appended to FILE (under Wine a Unix path
// such as /tmp/trace names the same file), one write per line.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "shell/lifecycle_trace.h"

namespace {
HANDLE TraceFile = INVALID_HANDLE_VALUE;
}

void OpenLifecycleTrace()
{
    const char* path = std::getenv("ORINTHAL_TRACE");
    if (TraceFile == INVALID_HANDLE_VALUE && path != nullptr && path[0] != '\0') {
        TraceFile = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    }
}

void TraceStep(const char* format, ...)
{
    if (TraceFile == INVALID_HANDLE_VALUE) {
        return;
    }
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(line, sizeof line - 1, format, arguments);
    va_end(arguments);
    if (length < 0) {
        return;
    }
    if (length > static_cast<int>(sizeof line) - 2) {
        length = sizeof line - 2;
    }
    line[length] = '\n';
    DWORD wrote = 0;
    WriteFile(TraceFile, line, static_cast<DWORD>(length) + 1, &wrote, nullptr);
}
