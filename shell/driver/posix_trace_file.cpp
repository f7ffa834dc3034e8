/*
 * Keeps one descriptor, which stays -1 until opened or when the open fails; O_APPEND puts each
 * write at the file's end, and write results are ignored.
 */
#include <fcntl.h>
#include <unistd.h>

#include "shell/driver/trace_file.h"

namespace {
int TraceFd = -1;
}

void OpenTraceFile(const char* path)
{
    TraceFd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

bool TraceFileOpen() { return TraceFd >= 0; }

void WriteTraceLine(const char* line, std::size_t length)
{
    [[maybe_unused]] ssize_t wrote = write(TraceFd, line, length);
}
