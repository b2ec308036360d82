#include "image/jpeg.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "common/report.h"
#include "image/jpeg_warning.h"
#include "image/texture_upload.h"
#include "render/loadbar.h"
#include "support/files.h"
#include "support/memory.h"

static_assert(JPEG_LIB_VERSION == 62, "decoding uses the version 6b interface");

// The decoder's error manager: instead of ending the process, a fault formats
// its message and jumps back to the decode call, which reports it with the path.
struct JpegDecode {
    jpeg_error_mgr errors;
    jmp_buf fault;
    char message[JMSG_LENGTH_MAX];
    unsigned char* pixels; // the result while it is being filled
};

static void jpegFault(j_common_ptr cinfo)
{
    JpegDecode* decode = (JpegDecode*)cinfo->err;
    cinfo->err->format_message(cinfo, decode->message);
    longjmp(decode->fault, 1);
}

// Corrupt-data warnings fail the decode like errors.
static void jpegMessage(j_common_ptr cinfo, int level)
{
    if (quobJpegWarningIsCorrupt(cinfo, level))
        jpegFault(cinfo);
}

static void jpegFail(JpegDecode* decode, const char* message)
{
    snprintf(decode->message, sizeof decode->message, "%s", message);
    longjmp(decode->fault, 1);
}

// One opaque white pixel: what a picture that failed to load becomes.
static unsigned char* whitePixel(int* width, int* height)
{
    unsigned char* p = (unsigned char*)quobMalloc(3);
    memset(p, 255, 3);
    *width = 1;
    *height = 1;
    return p;
}

// One scan line of output samples to three bytes per pixel.
static void copyRow(const JSAMPLE* row, int width, int components, unsigned char* out)
{
    if (components == 3) {
        memcpy(out, row, (size_t)width * 3);
        return;
    }
    for (int x = 0; x < width; x++)
        out[x * 3] = out[x * 3 + 1] = out[x * 3 + 2] = row[x];
}

// Refuses a picture larger than maxSide on a side or QUOB_JPEG_MAX_PIXELS in
// all, from its header alone: a few hundred bytes can claim gigabytes.
static void checkSize(JpegDecode* decode, unsigned width, unsigned height, int maxSide)
{
    char why[JMSG_LENGTH_MAX];
    if (width > (unsigned)maxSide || height > (unsigned)maxSide)
        snprintf(why, sizeof why, "%ux%u pixels, larger than the largest texture (%dx%d)", width, height, maxSide,
                 maxSide);
    else if ((uint64_t)width * height > QUOB_JPEG_MAX_PIXELS)
        snprintf(why, sizeof why, "%ux%u pixels, more than the %d allowed", width, height, QUOB_JPEG_MAX_PIXELS);
    else
        return;
    jpegFail(decode, why);
}

// Runs the decompressor on an open file into decode->pixels. Faults jump out.
static void decodeRows(jpeg_decompress_struct* cinfo, JpegDecode* decode, FILE* file, int maxSide)
{
    jpeg_stdio_src(cinfo, file);
    jpeg_read_header(cinfo, TRUE);
    checkSize(decode, cinfo->image_width, cinfo->image_height, maxSide);
    jpeg_start_decompress(cinfo);
    int width = (int)cinfo->output_width, height = (int)cinfo->output_height;
    int components = cinfo->output_components;
    if (components != 1 && components != 3)
        jpegFail(decode, "only colour and greyscale pictures are supported");
    JSAMPARRAY row = cinfo->mem->alloc_sarray((j_common_ptr)cinfo, JPOOL_IMAGE, width * components, 1);
    decode->pixels = (unsigned char*)quobMalloc(width * height * 3);
    while (cinfo->output_scanline < cinfo->output_height) {
        unsigned char* out = decode->pixels + (size_t)cinfo->output_scanline * width * 3;
        jpeg_read_scanlines(cinfo, row, 1);
        copyRow(row[0], width, components, out);
    }
    jpeg_finish_decompress(cinfo);
}

static unsigned char* decodeFile(const char* path, int maxSide, int* width, int* height)
{
    FILE* file = quobOpenFile(path);
    if (!file)
        return whitePixel(width, height);
    // Zeroed so that a fault inside jpeg_CreateDecompress leaves nothing to destroy.
    jpeg_decompress_struct cinfo;
    memset(&cinfo, 0, sizeof cinfo);
    JpegDecode decode;
    decode.pixels = nullptr;
    cinfo.err = jpeg_std_error(&decode.errors);
    decode.errors.error_exit = jpegFault;
    decode.errors.emit_message = jpegMessage;
    if (setjmp(decode.fault)) {
        jpeg_destroy_decompress(&cinfo);
        fclose(file);
        free(decode.pixels);
        quobFatalf("error decoding %s: %s", path, decode.message);
        return whitePixel(width, height);
    }
    jpeg_CreateDecompress(&cinfo, 62, sizeof(jpeg_decompress_struct));
    decodeRows(&cinfo, &decode, file, maxSide);
    *width = (int)cinfo.output_width;
    *height = (int)cinfo.output_height;
    jpeg_destroy_decompress(&cinfo);
    fclose(file);
    return decode.pixels;
}

unsigned char* quobLoadJpegPixels(const char* path, int* width, int* height)
{
    return decodeFile(path, QUOB_JPEG_MAX_SIDE, width, height);
}

// The largest texture side the current GL takes, within the decoder's own cap.
static int largestTexture()
{
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    return side > 0 && side < QUOB_JPEG_MAX_SIDE ? side : QUOB_JPEG_MAX_SIDE;
}

// width x height RGBA: colour bytes (or white), alpha from the alpha image's red
// bytes (or 255).
static unsigned char* combine(const unsigned char* colour, const unsigned char* alpha, int width, int height)
{
    int pixels = width * height;
    unsigned char* rgba = (unsigned char*)quobMalloc(pixels * 4);
    if (!colour)
        memset(rgba, 255, (size_t)pixels * 4);
    for (int i = 0; colour && i < pixels; i++) {
        rgba[i * 4] = colour[i * 3];
        rgba[i * 4 + 1] = colour[i * 3 + 1];
        rgba[i * 4 + 2] = colour[i * 3 + 2];
        rgba[i * 4 + 3] = 255;
    }
    for (int i = 0; alpha && i < pixels; i++)
        rgba[i * 4 + 3] = alpha[i * 3];
    return rgba;
}

Texture* quobLoadJpegTexture(const char* colourPath, const char* alphaPath, int flags)
{
    if (!colourPath && !alphaPath)
        quobFatal("stoopid");
    int width = 1, height = 1;
    int maxSide = largestTexture();
    unsigned char* alpha = alphaPath ? decodeFile(alphaPath, maxSide, &width, &height) : nullptr;
    unsigned char* colour = nullptr;
    if (colourPath) {
        int alphaWidth = width, alphaHeight = height;
        colour = decodeFile(colourPath, maxSide, &width, &height);
        if (alpha && (width != alphaWidth || height != alphaHeight)) {
            quobFatalf("alpha image %s is %dx%d but colour image %s is %dx%d", alphaPath, alphaWidth, alphaHeight,
                       colourPath, width, height);
            free(alpha);
            alpha = nullptr;
        }
    }
    unsigned char* rgba = combine(colour, alpha, width, height);
    Texture* tex = quobNewTexture(width, height, flags);
    quobUploadRGBA(width, height, rgba, flags);
    free(colour);
    free(alpha);
    free(rgba);
    quobLoadProgress();
    return tex;
}
