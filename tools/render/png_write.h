// Writing 8-bit RGBA pictures as PNG files.
#pragma once
#include <string>

// rgba holds width * height * 4 bytes, top row first. The file is written
// under its name plus ".part" and takes its own name only once complete, so a
// failed write leaves whatever was there. Returns false on failure, with the
// reason in *error.
bool pngWrite(const char* path, int width, int height, const unsigned char* rgba, std::string* error);
