// The camera of the 3-D scenes: a perspective projection of the letterboxed
// picture's 16:9 shape with a lens shift and a roll, a look-at view, the orbit
// camera circling the origin, and linear fog.
#pragma once
#include "render/state.h"
#include "support/vec3.h"

struct Camera {
    Vec3 eye;
    Vec3 target;
    Vec3 up;
    float offsetX, offsetY; // lens shift in normalised device units
    float zNear, zFar;
    float fov;              // vertical, degrees
    float roll;             // degrees about the viewing axis, counter-clockwise
};

// Viewport of the stack top; texture matrix of the active unit and modelview
// reset; projection = shift, perspective at the display's aspect over its
// letterbox factor (16:9), roll. The matrix mode is left at modelview.
void quobPerspective(float fov, float offsetX, float offsetY, float zNear, float zFar, float roll);
// quobPerspective from the record, then the look-at on the modelview matrix.
void quobApplyCamera(const Camera* cam);
// Eye on the circle of radius dist around the origin in the x-z plane, rot half
// turns from +z (0.5 is +x), looking at the origin; fov 90, planes 0.1 and 1000.
Camera quobOrbitCamera(float rot, float dist);
// Linear fog from start to end in the colour, on until the next state reset.
void quobFog(const Color4* colour, float start, float end);
