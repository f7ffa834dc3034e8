#pragma once
// How the saver program was started, and its one restart: the program's
// real path (for the restart and for the settings program beside it), and
// the start once more with huge pages for the heap.

// First thing in main, before anything reads the environment or starts a
// child: takes the restart's marker out of the environment (so no child
// inherits it), resolves the program's real path once, has large heap
// blocks returned to the system as soon as they are freed, and keeps every
// thread on the one heap.
void NoteProgramStart();

// Gives the pages of freed heap memory back to the system: after the first
// frame (the GL driver's shader compiles leave much of the heap free) and
// after a picture's upload.
void ReturnFreedMemory();

// The real path of this program's file, links resolved, also when it was
// started through the dynamic loader; empty when it cannot be found.
const char* ProgramPath();

// Mesa keeps each texture in a large block of its own, and filling eleven
// 1024 x 1024 mipmapped pictures at start-up costs tens of thousands of page
// faults. With huge pages for large heap blocks the same fill takes a few
// hundred (about 150 ms less to the first frame on a 2-core machine). glibc
// reads that choice only when a process starts, so the program starts itself
// once more with it set. It returns (and the program runs on as it is) when
// the restart cannot help or has already happened: see the source.
void RestartWithHugePageHeap(char** argv);
