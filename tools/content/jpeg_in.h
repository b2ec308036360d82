// Reads a JPEG file into a colour raster (values 0..1), for review tools.
#pragma once
#include <string>

#include "raster.h"

// An empty raster (width 0) after a report on stderr.
Raster readJpeg(const std::string& path);
