// Under Wine a Unix path such as /tmp/trace names the same file as on Linux.
#include <windows.h>

#include "shell/driver/trace_file.h"

namespace {
HANDLE TraceFile = INVALID_HANDLE_VALUE;
}

void OpenTraceFile(const char* path)
{
    TraceFile = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool TraceFileOpen() { return TraceFile != INVALID_HANDLE_VALUE; }

void WriteTraceLine(const char* line, std::size_t length)
{
    DWORD wrote = 0;
    WriteFile(TraceFile, line, static_cast<DWORD>(length), &wrote, nullptr);
}
