/*
 * Turns 0..1 rasters and masks into 8-bit RGB and compresses them to disk through libjpeg. Both
 * public writers fill one packed buffer, top row first, and hand it to a shared routine that owns
 * the file and the compressor.
 */
#include "jpeg_out.h"

#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "noise.h"

enum { JPEG_QUALITY = 90 };

// 0..1 to a byte, with a small fixed dither that keeps smooth gradients from banding.
static unsigned char toByte(float v, int x, int y, int channel)
{
    // The hash depends on position and channel alone, so the same picture gives the same bytes on
    // each run.
    float dither = hashUnit(hash3i(x, y, channel, 0x51a7u)) - 0.5f;
    // With a hash of 0 to 1 the dither moves the value by at most 0.375. An exact level such as
    // 100 stays 100, while 127.5 lands on 127 or 128.
    float scaled = v * 255.0f + 0.5f + dither * 0.75f;
    if (scaled < 0)
        return 0;
    if (scaled > 255)
        return 255;
    return (unsigned char)scaled;
}

static bool writeRows(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that has to be set first.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, JPEG_QUALITY, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg takes a non-const row but only reads it here. The size_t cast keeps the offset
        // from overflowing int.
        JSAMPROW row = const_cast<unsigned char*>(&rgb[(size_t)cinfo.next_scanline * width * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Buffered bytes may reach the disk only now, so a full disk can first show up here.
    bool ok = std::fclose(file) == 0;
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}

bool writeJpeg(const std::string& path, const Raster& picture)
{
    std::vector<unsigned char> rgb((size_t)picture.width * picture.height * 3);
    size_t i = 0;
    for (int y = 0; y < picture.height; y++) {
        for (int x = 0; x < picture.width; x++) {
            Rgb c = picture.pixels[(size_t)y * picture.width + x];
            rgb[i++] = toByte(c.r, x, y, 0);
            rgb[i++] = toByte(c.g, x, y, 1);
            rgb[i++] = toByte(c.b, x, y, 2);
        }
    }
    return writeRows(path, picture.width, picture.height, rgb);
}

bool writeJpegMask(const std::string& path, const Mask& mask)
{
    std::vector<unsigned char> rgb((size_t)mask.width * mask.height * 3);
    size_t i = 0;
    for (int y = 0; y < mask.height; y++) {
        for (int x = 0; x < mask.width; x++) {
            // Dithered once and copied three times, which keeps the grey neutral.
            unsigned char v = toByte(mask.values[(size_t)y * mask.width + x], x, y, 0);
            rgb[i++] = v;
            rgb[i++] = v;
            rgb[i++] = v;
        }
    }
    return writeRows(path, mask.width, mask.height, rgb);
}
