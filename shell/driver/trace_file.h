#pragma once
// The file the lifecycle trace appends to: opened once, written a whole line
// at a time, never closed (the process's end closes it).
#include <cstddef>

void OpenTraceFile(const char* path);
bool TraceFileOpen();
void WriteTraceLine(const char* line, std::size_t length);
