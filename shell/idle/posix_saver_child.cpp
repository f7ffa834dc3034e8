#include "shell/idle/posix_saver_child.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include <sys/prctl.h>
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
    char* argv[] = {const_cast<char*>("orinthal"), const_cast<char*>("--fullscreen"), nullptr};
    if (access(program.c_str(), X_OK) != 0) {
        *problem = "cannot run " + program + ": " + std::strerror(errno);
        return -1;
    }
    const pid_t watcher = getpid();
    const pid_t saver = fork();
    if (saver < 0) {
        *problem = std::string("cannot start the saver: ") + std::strerror(errno);
        return -1;
    }
    if (saver == 0) {
        // Only calls safe between fork and exec from here. A watcher that
        // dies (even by SIGKILL) takes its saver along; the saver gets the
        // signals' default handling and an empty mask, whatever the
        // watcher's loop set for itself.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != watcher) {
            _exit(127);
        }
        for (int signal = 1; signal < NSIG; ++signal) {
            ::signal(signal, SIG_DFL);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(program.c_str(), argv, environ);
        _exit(127);
    }
    return saver;
}

void EndSaver(pid_t saver)
{
    if (saver > 0) {
        kill(saver, SIGTERM);
    }
}
