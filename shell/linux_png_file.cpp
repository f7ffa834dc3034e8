// Writing the snapshot's PNG file: libpng, and POSIX for the file's
// replacement and for the signals that may end the process meanwhile.
#include "shell/png_file.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include "util/posix_file_replace.h"

namespace {

constexpr int EndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// While a picture is being written: the temporary file, for the signal
// handler to remove before the signal ends the process its default way.
char PendingTemporary[4096] = {};
struct sigaction PreviousActions[3];

void RemoveTemporaryAndEnd(int signal)
{
    if (PendingTemporary[0] != '\0') {
        unlink(PendingTemporary);
    }
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    raise(signal);
}

sigset_t EndingSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : EndingSignals) {
        sigaddset(&set, signal);
    }
    return set;
}

// Holds the ending signals back for its lifetime: none arrives between the
// temporary file's creation and its registration, or during the rename.
class SignalsHeld {
public:
    SignalsHeld()
    {
        const sigset_t set = EndingSignalSet();
        sigprocmask(SIG_BLOCK, &set, &previous_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

// Call with the signals held. Signals left at their default get the
// handler; one the caller ignores stays ignored.
void WatchTemporary(const std::string& temporary)
{
    if (temporary.empty() || temporary.size() >= sizeof PendingTemporary) {
        return;  // an unnamed file goes with the process; a name this long stays
    }
    std::memcpy(PendingTemporary, temporary.c_str(), temporary.size() + 1);
    for (int i = 0; i < 3; ++i) {
        sigaction(EndingSignals[i], nullptr, &PreviousActions[i]);
        if (PreviousActions[i].sa_handler == SIG_DFL) {
            struct sigaction action {};
            action.sa_handler = RemoveTemporaryAndEnd;
            sigemptyset(&action.sa_mask);
            sigaction(EndingSignals[i], &action, nullptr);
        }
    }
}

void StopWatchingTemporary()
{
    if (PendingTemporary[0] == '\0') {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        sigaction(EndingSignals[i], &PreviousActions[i], nullptr);
    }
    PendingTemporary[0] = '\0';
}

bool WritePng(FILE* out, int width, int height, const std::vector<unsigned char>& rgb, std::string* error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_stdio(&image, out, 0, rgb.data(), width * 3, nullptr)) {
        *error = image.message[0] != '\0' ? image.message : "cannot write the picture";
        png_image_free(&image);
        return false;
    }
    if (std::fflush(out) != 0 || std::ferror(out)) {
        *error = std::string("cannot write the picture: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool ReplaceWithPng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb,
                    std::string* error)
{
    FileReplacement replacement;
    {
        SignalsHeld held;
        // Mode 0666 less the umask, as any new output file gets.
        if (!BeginFileReplacement(path, 0666, &replacement, error)) {
            return false;
        }
        WatchTemporary(replacement.temporary);
    }

    // The stream writes through a duplicate: an unnamed temporary file
    // lives only as long as the replacement's own descriptor.
    const int duplicate = fcntl(replacement.fd, F_DUPFD_CLOEXEC, 0);
    FILE* out = duplicate >= 0 ? fdopen(duplicate, "wb") : nullptr;
    bool ok = out != nullptr;
    if (!ok) {
        *error = std::string("cannot write the picture: ") + std::strerror(errno);
        if (duplicate >= 0) {
            close(duplicate);
        }
    } else {
        ok = WritePng(out, width, height, rgb, error);
        if (std::fclose(out) != 0 && ok) {
            *error = std::string("cannot write the picture: ") + std::strerror(errno);
            ok = false;
        }
    }

    SignalsHeld held;
    if (ok) {
        ok = CommitFileReplacement(&replacement, error);
    } else {
        AbandonFileReplacement(&replacement);
    }
    StopWatchingTemporary();
    return ok;
}

}  // namespace

std::string SnapshotTargetProblem(const std::string& path)
{
    if (path == StandardOutputPath) {
        return isatty(STDOUT_FILENO) ? "standard output is a terminal; send it to a file or a pipe" : "";
    }
    bool nonRegular = false;
    const std::string problem = ReplacementProblem(path, &nonRegular);
    return nonRegular ? problem + " (give a file name, or - for standard output)" : problem;
}

bool WritePngFile(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb,
                  std::string* error)
{
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * height * 3) {
        *error = "no picture to write";
        return false;
    }
    if (path == StandardOutputPath) {
        return WritePng(stdout, width, height, rgb, error);
    }
    return ReplaceWithPng(path, width, height, rgb, error);
}

