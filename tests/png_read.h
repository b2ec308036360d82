// Reading the renderer's PNG files back as 8-bit RGBA, for the show's tests.
#pragma once
#include <png.h>

#include <string>
#include <vector>

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

// An empty picture when the file cannot be read.
inline Picture readPng(const std::string& path)
{
    Picture p;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return p;
    image.format = PNG_FORMAT_RGBA;
    p.width = (int)image.width;
    p.height = (int)image.height;
    p.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr))
        p = Picture{};
    return p;
}
