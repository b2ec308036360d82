// The thumbprint overlay picture, 1024x576.
#pragma once
#include "raster.h"

Raster thumbprint();
