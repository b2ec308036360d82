/*
 * Encodes a picture through libpng into a part file and then commits that file to its final name.
 * The callbacks leave the cause of a failure in the PngSink that pngWrite owns, and pngWrite turns
 * it into the error text. The commit happens only after both the encoding and fclose have
 * succeeded.
 */
#include "png_write.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "support/file_write.h"

// Where libpng's bytes go, and why they could not.
struct PngSink {
    FILE* file;
    int error;            // errno of the write that failed, else 0
    std::string message;  // libpng's reason when it gave up
};

static void pngSinkWrite(png_structp png, png_bytep data, png_size_t size)
{
    PngSink* sink = (PngSink*)png_get_io_ptr(png);
    if (fwrite(data, 1, size, sink->file) != size) {
        sink->error = errno;
        png_error(png, "write failed");
    }
}

// Nothing to flush here: pngWrite's fclose does it and its result is checked.
static void pngSinkFlush(png_structp) {}

// libpng does not allow an error handler to return, so this keeps the message and jumps back to
// the setjmp in pngEncode.
static void pngSinkFail(png_structp png, png_const_charp message)
{
    ((PngSink*)png_get_error_ptr(png))->message = message;
    png_longjmp(png, 1);
}

// The picture into the sink's file; false when libpng gave up.
static bool pngEncode(PngSink* sink, int width, int height, const unsigned char* rgba)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, sink, pngSinkFail, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Later libpng errors land here again with a nonzero setjmp, so one branch frees the structs
    // for both failed creation and failed encoding.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, sink, pngSinkWrite, pngSinkFlush);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; y++)
        png_write_row(png, rgba + (size_t)y * width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool pngWrite(const char* path, int width, int height, const unsigned char* rgba, std::string* error)
{
    QuobReplacement plan = quobPlanReplacement(path);
    // The preset message stands when libpng hands back no struct without calling pngSinkFail.
    PngSink sink{fopen(plan.part.c_str(), "wb"), 0, "out of memory"};
    if (!sink.file) {
        *error = strerror(errno);
        return false;
    }
    bool written = pngEncode(&sink, width, height, rgba);
    // Buffered bytes may fail only as the file closes, so that counts as a failed write; an
    // earlier encoding failure keeps its own reason.
    if (fclose(sink.file) != 0 && written) {
        sink.error = errno;
        written = false;
    }
    int renaming = written ? quobCommitReplacement(plan) : 0;
    if (written && !renaming)
        return true;
    quobDropReplacement(plan);
    *error = renaming ? strerror(renaming) : sink.error ? strerror(sink.error) : sink.message;
    return false;
}
