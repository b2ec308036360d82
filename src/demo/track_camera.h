// The show's camera, driven by the camera tracks at the current music row.
#pragma once
#include "render/camera.h"

// The orbit camera of "cam.rot" and "cam.dist", moved by the three offset
// tracks, looking at ("tgt.x", "tgt.y", "tgt.z") with "cam.fov" and rolled by
// "cam.tilt". Up, lens shift and clipping planes stay the orbit camera's.
Camera demoTrackCamera();
