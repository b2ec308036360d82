// Writing 8-bit RGBA pictures as PNG files.
#pragma once

// rgba holds width * height * 4 bytes, top row first. Returns false on failure.
bool pngWrite(const char* path, int width, int height, const unsigned char* rgba);
