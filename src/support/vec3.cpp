/*
 * Computes triangle normals, scaling a cross product by its inverse length.
 */
#include "support/vec3.h"

#include <cmath>

float quobInverseLength(float x, float y, float z)
{
    double length = std::sqrt((double)(x * x + y * y + z * z));
    return length > 0.0 ? (float)(1.0 / length) : 0.0f;
}

void quobTriNormal(const Vec3* a, const Vec3* b, const Vec3* c, Vec3* out)
{
    // Both edges start at c; (a - c) x (b - c) equals (b - a) x (c - a), so the direction is the
    // same.
    Vec3 e1 = {a->x - c->x, a->y - c->y, a->z - c->z};
    Vec3 e2 = {b->x - c->x, b->y - c->y, b->z - c->z};
    Vec3 n = {e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    float inv = quobInverseLength(n.x, n.y, n.z);
    out->x = n.x * inv;
    out->y = n.y * inv;
    out->z = n.z * inv;
}
