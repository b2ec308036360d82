#include "support/vec3.h"

#include <cmath>

void quobTriNormal(const Vec3* a, const Vec3* b, const Vec3* c, Vec3* out)
{
    Vec3 e1 = {a->x - c->x, a->y - c->y, a->z - c->z};
    Vec3 e2 = {b->x - c->x, b->y - c->y, b->z - c->z};
    Vec3 n = {e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    float len = sqrtf(n.x * n.x + n.y * n.y + n.z * n.z);
    float inv = len > 0.0f ? (float)(1.0 / len) : 0.0f;
    out->x = n.x * inv;
    out->y = n.y * inv;
    out->z = n.z * inv;
}
