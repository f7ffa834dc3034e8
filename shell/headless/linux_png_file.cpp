// Writing the snapshot's PNG file: libpng, and POSIX for the file's
// replacement and for the signals that may end the process meanwhile.
#include "shell/headless/png_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <png.h>
#include <unistd.h>

#include "shell/posix/posix_held_signals.h"
#include "util/posix_file_replace.h"

namespace {

// The picture's file as a stream that remembers why a write failed: libpng
// reports only "Write Error", and the message should name the full disk or
// the file size limit.
struct FileSink {
    int fd;
    int error;
};

ssize_t WriteToSink(void* cookie, const char* bytes, size_t size)
{
    auto* sink = static_cast<FileSink*>(cookie);
    if (!WriteAll(sink->fd, std::string_view(bytes, size))) {
        sink->error = errno != 0 ? errno : EIO;
        return -1;
    }
    return static_cast<ssize_t>(size);
}

bool WritePng(FILE* out, int width, int height, const std::vector<unsigned char>& rgb, std::string* error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // zlib's fast setting: the same pixels in a somewhat larger file, for
    // much less of the run's time than the default compression.
    image.flags = PNG_IMAGE_FLAG_FAST;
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
    // A write past the file size limit fails and is reported, the old file
    // whole, instead of ending the process with the temporary file left; an
    // ending signal removes the temporary file first, and waits while it is
    // created or renamed.
    ReplacementSignals signals;
    FileReplacement replacement;
    signals.Hold();
    // Mode 0666 less the umask, as any new output file gets.
    if (!BeginFileReplacement(path, 0666, &replacement, error)) {
        return false;
    }
    signals.Watch(replacement.temporary);
    signals.Release();

    // The stream writes to the replacement's own descriptor and leaves it
    // open: an unnamed temporary file lives only as long as that.
    FileSink sink{replacement.fd, 0};
    FILE* out = fopencookie(&sink, "wb", cookie_io_functions_t{nullptr, WriteToSink, nullptr, nullptr});
    bool ok = out != nullptr;
    if (!ok) {
        *error = std::string("cannot write the picture: ") + std::strerror(errno);
    } else {
        ok = WritePng(out, width, height, rgb, error);
        if (std::fclose(out) != 0 && ok) {
            *error = std::string("cannot write the picture: ") + std::strerror(errno);
            ok = false;
        }
        if (!ok && sink.error != 0) {
            *error = WriteProblem(path, sink.error);
        }
    }

    signals.Hold();
    if (ok) {
        ok = CommitFileReplacement(&replacement, error);
    } else {
        AbandonFileReplacement(&replacement);
    }
    signals.Watch({});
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

