// Writes pictures as baseline JPEG files (three components, quality 90) through
// libjpeg. A mask is written as a grey picture with equal red, green and blue.
#pragma once
#include <string>

#include "raster.h"

// Both report failure on stderr and return false.
bool writeJpeg(const std::string& path, const Raster& picture);
bool writeJpegMask(const std::string& path, const Mask& mask);
