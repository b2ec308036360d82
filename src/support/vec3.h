// Three packed floats: the element of every position, normal, colour and
// texture-coordinate array of the engine.
#pragma once

struct Vec3 {
    float x, y, z;
};
static_assert(sizeof(Vec3) == 12, "Vec3 must be tightly packed");

constexpr double QUOB_PI = 3.141592653589793;

// 1 / sqrt(x² + y² + z²), the squares summed in float, the root and its
// reciprocal in double, rounded to float once; 0 for the zero vector. The
// factor by which normals are normalised.
float quobInverseLength(float x, float y, float z);

// Unit normal of the counter-clockwise triangle a, b, c: (b - a) x (c - a) normalised.
// A zero-area triangle gives the zero vector.
void quobTriNormal(const Vec3* a, const Vec3* b, const Vec3* c, Vec3* out);
