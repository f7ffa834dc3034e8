#include "shell/idle/posix_saver_child.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include <spawn.h>
#include <unistd.h>

extern char** environ;

std::string SaverProgramPath()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return {};
    }
    std::string program(path, static_cast<std::size_t>(length));
    program.erase(program.rfind('/') + 1);
    return program + "orinthal";
}

pid_t StartSaver(const std::string& program, std::string* problem)
{
    // The saver gets the signals' default handling and an empty mask,
    // whatever the watcher's loop set for itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char* argv[] = {const_cast<char*>("orinthal"), const_cast<char*>("--fullscreen"), nullptr};
    pid_t saver = -1;
    const int error = posix_spawn(&saver, program.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        *problem = "cannot start " + program + ": " + std::strerror(error);
        return -1;
    }
    return saver;
}

void EndSaver(pid_t saver)
{
    if (saver > 0) {
        kill(saver, SIGTERM);
    }
}
