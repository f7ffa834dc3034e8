/*
 * Writes one-line trace records to the file named by ORINTHAL_TRACE, opened once, and does nothing
 * while no file is open.
 */
#include "shell/driver/lifecycle_trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "shell/driver/trace_file.h"

void OpenLifecycleTrace()
{
    const char* path = std::getenv("ORINTHAL_TRACE");
    if (!TraceFileOpen() && path != nullptr && path[0] != '\0') {
        OpenTraceFile(path);
    }
}

void TraceStep(const char* format, ...)
{
    if (!TraceFileOpen()) {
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
    // vsnprintf returns the full length even when it cuts the line. Clamping to 254 keeps the
    // newline inside the 256-byte buffer, so a 300-character line is written as 254 characters
    // plus the newline.
    if (length > static_cast<int>(sizeof line) - 2) {
        length = sizeof line - 2;
    }
    line[length] = '\n';
    // One write per line, unbuffered, so a reader sees whole lines at once.
    WriteTraceLine(line, static_cast<std::size_t>(length) + 1);
}
