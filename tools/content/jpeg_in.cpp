#include "jpeg_in.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "image/jpeg_warning.h"

struct ReadErrors {
    jpeg_error_mgr manager;
    jmp_buf escape;
};

static void readFailed(j_common_ptr cinfo)
{
    ReadErrors* errors = (ReadErrors*)cinfo->err;
    (*cinfo->err->output_message)(cinfo);
    longjmp(errors->escape, 1);
}

// Corrupt-data warnings fail the read like errors.
static void readWarned(j_common_ptr cinfo, int level)
{
    if (quobJpegWarningIsCorrupt(cinfo, level))
        readFailed(cinfo);
}

Raster readJpeg(const std::string& path)
{
    Raster picture;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        return picture;
    }
    jpeg_decompress_struct cinfo;
    ReadErrors errors;
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = readFailed;
    errors.manager.emit_message = readWarned;
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&cinfo);
        std::fclose(file);
        std::fprintf(stderr, "cannot decode %s\n", path.c_str());
        return Raster{};
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    // A few hundred bytes can claim gigabytes of pixels: refuse before decoding.
    if ((unsigned long long)cinfo.image_width * cinfo.image_height > 8192ull * 8192) {
        std::fprintf(stderr, "%s: %ux%u pixels is too large\n", path.c_str(), cinfo.image_width, cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        std::fclose(file);
        return Raster{};
    }
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    // From the decoder's own pool, which jpeg_destroy_decompress empties: a
    // decode error jumps back past any destructor.
    JSAMPARRAY rows = (*cinfo.mem->alloc_sarray)((j_common_ptr)&cinfo, JPOOL_IMAGE, cinfo.output_width * 3, 1);
    const JSAMPLE* row = rows[0];
    // The picture grows by the rows decoded, so that data cut short fails
    // before the claimed size is ever allocated.
    while (cinfo.output_scanline < cinfo.output_height) {
        jpeg_read_scanlines(&cinfo, rows, 1);
        for (JDIMENSION x = 0; x < cinfo.output_width; x++)
            picture.pixels.push_back({row[x * 3] / 255.0f, row[x * 3 + 1] / 255.0f, row[x * 3 + 2] / 255.0f});
    }
    picture.width = (int)cinfo.output_width;
    picture.height = (int)cinfo.output_height;
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return picture;
}
