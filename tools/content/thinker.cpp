// The seated thinker on his rock: a figure built from ellipsoids and tapered
// capsules, blended smoothly into one implicit surface with the craggy rock, then
// polygonised into a fine mesh with normals. Scaled so that, centred on the average
// of its vertices, it reaches at most 1.95 units along any axis (about 3.5 tall).
#include <algorithm>
#include <cmath>
#include <vector>

#include "generators.h"
#include "marching_cubes.h"
#include "noise.h"
#include "obj_out.h"

namespace {

struct V3 {
    float x, y, z;
};

V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float length(V3 a) { return std::sqrt(dot(a, a)); }

// A body part. Ellipsoids are turned by pitch (about x, positive tips the top
// toward +z) and then yaw (about y); capsules taper from radius ra at a to rb at b.
// Parts with a roughness get a noise relief of that height.
struct Part {
    enum Kind { ELLIPSOID, CAPSULE } kind;
    V3 a, b;       // ellipsoid: centre and radii; capsule: the two ends
    float ra, rb;  // ellipsoid: pitch and yaw; capsule: radii
    float roughness = 0, grain = 0;
};

Part ellipsoid(V3 centre, V3 radii, float pitch = 0, float yaw = 0)
{
    return {Part::ELLIPSOID, centre, radii, pitch, yaw};
}

Part capsule(V3 a, V3 b, float ra, float rb)
{
    return {Part::CAPSULE, a, b, ra, rb};
}

Part rough(Part p, float roughness, float grain)
{
    p.roughness = roughness;
    p.grain = grain;
    return p;
}

// Mirror of a part across the figure's middle plane (x = 0).
Part mirrored(Part p)
{
    p.a.x = -p.a.x;
    if (p.kind == Part::CAPSULE)
        p.b.x = -p.b.x;
    else
        p.rb = -p.rb;
    return p;
}

// Model units: the seat of the rock at y = 0, the figure facing +z, its right
// hand side toward -x.
std::vector<Part> figureParts()
{
    std::vector<Part> parts = {
        // Trunk, bent well forward and turned a little to the left.
        ellipsoid({0, 0.45f, 0.05f}, {0.85f, 0.5f, 0.62f}),
        ellipsoid({0, 1.05f, 0.38f}, {0.7f, 0.62f, 0.5f}, 0.5f),
        ellipsoid({0.03f, 1.72f, 0.8f}, {0.88f, 0.72f, 0.58f}, 0.75f, 0.15f),
        ellipsoid({0.02f, 1.78f, 0.42f}, {0.98f, 0.7f, 0.5f}, 0.85f, 0.15f),
        ellipsoid({0.0f, 1.2f, 0.12f}, {0.72f, 0.6f, 0.42f}, 0.35f),
        ellipsoid({-0.38f, 1.64f, 1.14f}, {0.42f, 0.34f, 0.22f}, 0.8f, 0.2f),
        ellipsoid({0.42f, 1.76f, 1.02f}, {0.42f, 0.34f, 0.22f}, 0.8f, 0.2f),
        // Neck and head, bowed onto the right hand.
        capsule({0, 2.2f, 1.12f}, {0, 2.55f, 1.6f}, 0.27f, 0.24f),
        ellipsoid({0, 2.86f, 1.86f}, {0.42f, 0.53f, 0.5f}, 0.45f),
        rough(ellipsoid({0, 3.0f, 1.74f}, {0.45f, 0.45f, 0.48f}, 0.45f), 0.035f, 11.0f),
        ellipsoid({0, 2.5f, 2.12f}, {0.3f, 0.2f, 0.25f}, 0.3f),
        ellipsoid({0, 2.98f, 2.22f}, {0.33f, 0.09f, 0.11f}, 0.3f),
        capsule({0, 2.86f, 2.32f}, {0, 2.72f, 2.43f}, 0.07f, 0.08f),
        ellipsoid({0.43f, 2.82f, 1.76f}, {0.06f, 0.15f, 0.1f}, 0.3f),
        ellipsoid({-0.43f, 2.82f, 1.76f}, {0.06f, 0.15f, 0.1f}, 0.3f),
        // Right arm: elbow on the left thigh, the back of the hand under the chin.
        ellipsoid({-0.7f, 2.06f, 1.0f}, {0.3f, 0.27f, 0.3f}),
        capsule({-0.72f, 2.05f, 1.02f}, {0.33f, 1.2f, 1.55f}, 0.27f, 0.17f),
        capsule({0.33f, 1.2f, 1.55f}, {0.02f, 1.98f, 2.1f}, 0.19f, 0.13f),
        ellipsoid({0.0f, 2.17f, 2.16f}, {0.19f, 0.2f, 0.17f}, -0.3f, 0.4f),
        capsule({0.05f, 2.1f, 2.28f}, {0.08f, 2.02f, 2.36f}, 0.07f, 0.06f),
        // Left arm: forearm along the left thigh, the hand hanging over the knee.
        ellipsoid({0.84f, 2.12f, 0.72f}, {0.3f, 0.27f, 0.3f}),
        capsule({0.88f, 2.1f, 0.72f}, {1.1f, 1.02f, 0.86f}, 0.26f, 0.17f),
        capsule({1.1f, 1.02f, 0.86f}, {0.76f, 1.08f, 2.02f}, 0.18f, 0.12f),
        capsule({0.76f, 1.06f, 2.05f}, {0.72f, 0.78f, 2.3f}, 0.12f, 0.1f),
        ellipsoid({0.72f, 0.76f, 2.3f}, {0.1f, 0.2f, 0.14f}, -0.4f),
    };
    // The legs are near mirror images: thighs forward, shins down to the ledge.
    Part rightLeg[] = {
        ellipsoid({-0.4f, 0.36f, -0.14f}, {0.45f, 0.38f, 0.45f}),
        capsule({-0.42f, 0.48f, 0.1f}, {-0.55f, 0.72f, 1.85f}, 0.42f, 0.27f),
        ellipsoid({-0.56f, 0.78f, 1.98f}, {0.17f, 0.17f, 0.12f}),
        capsule({-0.55f, 0.7f, 1.85f}, {-0.65f, -1.15f, 2.2f}, 0.27f, 0.16f),
        ellipsoid({-0.6f, 0.05f, 1.76f}, {0.22f, 0.5f, 0.2f}, 0.18f),
        ellipsoid({-0.7f, -1.38f, 2.55f}, {0.22f, 0.14f, 0.45f}),
        capsule({-0.65f, -1.2f, 2.15f}, {-0.76f, -1.42f, 2.95f}, 0.16f, 0.12f),
    };
    for (Part& p : rightLeg)
        parts.push_back(p);
    // The left foot is drawn back a little.
    V3 back = {0, -0.05f, -0.42f};
    for (size_t i = 0; i < std::size(rightLeg); i++) {
        Part p = mirrored(rightLeg[i]);
        if (i >= 3) {
            p.a = p.a + back;
            if (p.kind == Part::CAPSULE && i > 3)
                p.b = p.b + back;
            if (i == 3)
                p.b = p.b + back;
        }
        parts.push_back(p);
    }
    // The rock: a seat, a lower ledge for the feet and a broad foot, all craggy.
    parts.push_back(rough(ellipsoid({0, -0.95f, 0.0f}, {1.35f, 1.05f, 1.15f}, 0, 0.3f), 0.18f, 1.1f));
    parts.push_back(rough(ellipsoid({0.05f, -2.1f, 1.5f}, {1.55f, 0.62f, 1.25f}), 0.16f, 1.1f));
    parts.push_back(rough(ellipsoid({0, -2.2f, 0.5f}, {1.8f, 1.05f, 1.75f}, 0, -0.2f), 0.22f, 0.9f));
    parts.push_back(rough(ellipsoid({-0.2f, -1.5f, -0.2f}, {1.5f, 1.2f, 1.3f}), 0.2f, 1.0f));
    return parts;
}

const float BLEND = 0.07f;   // reach of the smooth blend between parts
const float BASE_Y = -3.1f;  // the rock is cut flat here

// Signed distance (approximate) of a point from one part, before any relief.
float partDistance(const Part& p, V3 q)
{
    if (p.kind == Part::CAPSULE) {
        V3 ab = p.b - p.a;
        float t = std::clamp(dot(q - p.a, ab) / dot(ab, ab), 0.0f, 1.0f);
        return length(q - (p.a + ab * t)) - (p.ra + (p.rb - p.ra) * t);
    }
    V3 d = q - p.a;
    float cy = std::cos(p.rb), sy = std::sin(p.rb);
    float x = cy * d.x - sy * d.z, z = sy * d.x + cy * d.z;
    float cp = std::cos(p.ra), sp = std::sin(p.ra);
    float y = cp * d.y - sp * z;
    z = sp * d.y + cp * z;
    V3 scaled = {x / p.b.x, y / p.b.y, z / p.b.z};
    float r = length(scaled);
    return (r - 1) * std::min(p.b.x, std::min(p.b.y, p.b.z));
}

float partReach(const Part& p)
{
    float size = p.kind == Part::CAPSULE ? std::max(p.ra, p.rb) : std::max(p.b.x, std::max(p.b.y, p.b.z));
    return size + p.roughness + 12 * BLEND;
}

// The part's bounding box as sample index ranges, clamped to the grid.
void partBox(const ScalarGrid& g, const Part& p, int lo[3], int hi[3])
{
    float reach = partReach(p);
    float a[3] = {p.a.x, p.a.y, p.a.z};
    float b[3] = {p.a.x, p.a.y, p.a.z};
    if (p.kind == Part::CAPSULE) {
        b[0] = p.b.x;
        b[1] = p.b.y;
        b[2] = p.b.z;
    }
    int n[3] = {g.nx, g.ny, g.nz};
    for (int k = 0; k < 3; k++) {
        float from = std::min(a[k], b[k]) - reach, to = std::max(a[k], b[k]) + reach;
        lo[k] = std::max(0, (int)std::floor((from - g.origin[k]) / g.step));
        hi[k] = std::min(n[k] - 1, (int)std::ceil((to - g.origin[k]) / g.step));
    }
}

// Adds exp(-d / BLEND) of the part to every sample near it: the sum of these is
// turned into a smooth minimum of all the parts' distances afterwards.
void accumulatePart(ScalarGrid& sums, const Part& p, uint32_t seed)
{
    int lo[3], hi[3];
    partBox(sums, p, lo, hi);
    for (int z = lo[2]; z <= hi[2]; z++) {
        for (int y = lo[1]; y <= hi[1]; y++) {
            for (int x = lo[0]; x <= hi[0]; x++) {
                V3 q = {sums.origin[0] + x * sums.step, sums.origin[1] + y * sums.step, sums.origin[2] + z * sums.step};
                float d = partDistance(p, q);
                if (p.roughness > 0 && std::fabs(d) < 2 * p.roughness + 8 * BLEND)
                    d += p.roughness * fbm3(q.x * p.grain, q.y * p.grain, q.z * p.grain, 4, 0.5f, seed);
                if (d < 12 * BLEND)
                    gridAt(sums, x, y, z) += std::exp(-d / BLEND);
            }
        }
    }
}

ScalarGrid sampleField(float step)
{
    ScalarGrid g;
    const float lo[3] = {-1.95f, -3.25f, -1.25f}, hi[3] = {1.95f, 3.55f, 3.25f};
    g.step = step;
    g.nx = (int)std::ceil((hi[0] - lo[0]) / step) + 1;
    g.ny = (int)std::ceil((hi[1] - lo[1]) / step) + 1;
    g.nz = (int)std::ceil((hi[2] - lo[2]) / step) + 1;
    for (int k = 0; k < 3; k++)
        g.origin[k] = lo[k];
    g.values.assign((size_t)g.nx * g.ny * g.nz, 0.0f);
    std::vector<Part> parts = figureParts();
    for (size_t i = 0; i < parts.size(); i++)
        accumulatePart(g, parts[i], 5000u + (uint32_t)i);
    for (int z = 0; z < g.nz; z++) {
        for (int y = 0; y < g.ny; y++) {
            for (int x = 0; x < g.nx; x++) {
                float& v = gridAt(g, x, y, z);
                float d = v > 0 ? -BLEND * std::log(v) : 1.0f;
                float floor = BASE_Y - (g.origin[1] + y * g.step);
                bool border = x == 0 || y == 0 || z == 0 || x == g.nx - 1 || y == g.ny - 1 || z == g.nz - 1;
                v = border ? 1.0f : std::max(d, floor);
            }
        }
    }
    return g;
}

// Moves the vertex average to the origin and scales the mesh so that no vertex
// lies further than `reach` from it along any axis.
void fitMesh(TriangleMesh& mesh, float reach)
{
    size_t count = mesh.positions.size() / 3;
    double centre[3] = {0, 0, 0};
    for (size_t i = 0; i < count; i++)
        for (int k = 0; k < 3; k++)
            centre[k] += mesh.positions[i * 3 + k];
    float furthest = 0;
    for (int k = 0; k < 3; k++)
        centre[k] /= (double)count;
    for (size_t i = 0; i < count; i++)
        for (int k = 0; k < 3; k++)
            furthest = std::max(furthest, std::fabs(mesh.positions[i * 3 + k] - (float)centre[k]));
    float scale = reach / furthest;
    for (size_t i = 0; i < count; i++)
        for (int k = 0; k < 3; k++)
            mesh.positions[i * 3 + k] = (mesh.positions[i * 3 + k] - (float)centre[k]) * scale;
}

std::string thinkerText(const TriangleMesh& mesh)
{
    std::string text;
    text.reserve(mesh.triangles.size() * 32);
    objLine(text, "# thinker: positions and unit normals of one closed surface");
    objLine(text, "g thinker");
    for (size_t i = 0; i < mesh.positions.size(); i += 3)
        objVertex(text, mesh.positions[i], mesh.positions[i + 1], mesh.positions[i + 2]);
    for (size_t i = 0; i < mesh.normals.size(); i += 3)
        objNormal(text, mesh.normals[i], mesh.normals[i + 1], mesh.normals[i + 2]);
    for (size_t i = 0; i < mesh.triangles.size(); i += 3) {
        int corners[3] = {mesh.triangles[i] + 1, mesh.triangles[i + 1] + 1, mesh.triangles[i + 2] + 1};
        objFaceNormals(text, corners);
    }
    return text;
}

}  // namespace

bool makeThinker(const std::string& dir)
{
    TriangleMesh mesh = polygonise(sampleField(0.025f));
    fitMesh(mesh, 1.95f);
    return objSave(dir + "/thinker1.obj", thinkerText(mesh));
}
