// Writing the snapshot's PNG file: libpng, and POSIX for the file's
// replacement.
#include "shell/headless/png_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>
#include <string_view>

#include <png.h>
#include <unistd.h>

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

// libpng's errors end in a jump back to the row writer; the message is kept here.
struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[160] = "";
    bool rowsFailed = false;
};

void OnPngError(png_structp png, png_const_charp message)
{
    auto* writer = static_cast<PngWriter*>(png_get_error_ptr(png));
    std::snprintf(writer->message, sizeof writer->message, "%s", message != nullptr ? message : "");
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Nothing here has a destructor: an error of libpng's jumps back to the
// start, past everything in between.
bool WriteRows(PngWriter& writer, FILE* out, int width, int height, const PngRowSource& rows, unsigned char* row)
{
    if (setjmp(png_jmpbuf(writer.png))) {
        return false;
    }
    png_init_io(writer.png, out);
    png_set_IHDR(writer.png, writer.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_sRGB(writer.png, writer.info, PNG_sRGB_INTENT_PERCEPTUAL);
    // zlib's fast setting and no filters: the same pixels in a somewhat
    // larger file, for much less of the run's time than the default.
    png_set_filter(writer.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(writer.png, 3);
    png_write_info(writer.png, writer.info);
    for (int y = 0; y < height; ++y) {
        if (!rows(y, row)) {
            writer.rowsFailed = true;
            return false;
        }
        png_write_row(writer.png, row);
    }
    png_write_end(writer.png, writer.info);
    return true;
}

bool WritePng(FILE* out, int width, int height, const PngRowSource& rows, std::string* error)
{
    std::vector<unsigned char> row;
    PngWriter writer;
    try {
        row.resize(static_cast<std::size_t>(width) * 3);
    } catch (const std::bad_alloc&) {
        *error = "out of memory for a row of the picture";
        return false;
    }
    writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer, OnPngError, OnPngWarning);
    writer.info = writer.png != nullptr ? png_create_info_struct(writer.png) : nullptr;
    const bool wrote = writer.info != nullptr && WriteRows(writer, out, width, height, rows, row.data());
    png_destroy_write_struct(writer.png != nullptr ? &writer.png : nullptr, writer.info != nullptr ? &writer.info : nullptr);
    if (!wrote) {
        *error = writer.rowsFailed           ? "cannot read the picture's rows"
                 : writer.message[0] != '\0' ? writer.message
                                              : "cannot write the picture";
        return false;
    }
    if (std::fflush(out) != 0 || std::ferror(out)) {
        *error = std::string("cannot write the picture: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool ReplaceWithPng(const std::string& path, int width, int height, const PngRowSource& rgb, std::string* error)
{
    // A closing signal while the picture is written removes the temporary
    // file and ends the program at once (the replacement holds it).
    FileReplacement replacement;
    // Mode 0666 less the umask, as any new output file gets.
    if (!BeginFileReplacement(path, 0666, &replacement, error, SignalsWhileWriting::EndAtOnce)) {
        return false;
    }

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
        if (!ok) {
            *error = sink.error != 0 ? WriteProblem(path, sink.error) : path + ": " + *error;
        }
    }

    if (ok) {
        ok = CommitFileReplacement(&replacement, error);
    } else {
        AbandonFileReplacement(&replacement);
    }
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
        *error = path + ": no picture to write";
        return false;
    }
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    return WritePngRows(path, width, height, [&](int y, unsigned char* row) {
        std::memcpy(row, rgb.data() + static_cast<std::size_t>(y) * stride, stride);
        return true;
    }, error);
}

bool WritePngRows(const std::string& path, int width, int height, const PngRowSource& rows, std::string* error)
{
    if (width <= 0 || height <= 0 || !rows) {
        *error = path + ": no picture to write";
        return false;
    }
    if (path == StandardOutputPath) {
        if (!WritePng(stdout, width, height, rows, error)) {
            *error = "standard output: " + *error;
            return false;
        }
        return true;
    }
    return ReplaceWithPng(path, width, height, rows, error);
}
