/*
 * Seeds from the wall-clock second XORed with the process id times an odd constant.
 */
#include "shell/posix/posix_seed.h"

#include <ctime>

#include <unistd.h>

uint32_t MixTimeAndProcessId(uint32_t seconds, uint32_t pid)
{
    return seconds ^ (pid * 0x9E3779B1u);
}

uint32_t TimeAndProcessSeed()
{
    return MixTimeAndProcessId(static_cast<uint32_t>(std::time(nullptr)), static_cast<uint32_t>(getpid()));
}
