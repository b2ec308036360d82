// Polygonises the zero level of a sampled scalar field (negative inside) into a
// closed, welded triangle mesh whose faces wind counter-clockwise seen from outside,
// with unit normals from the field's gradient.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct ScalarGrid {
    int nx = 0, ny = 0, nz = 0;
    float origin[3] = {0, 0, 0};  // position of sample (0, 0, 0)
    float step = 1;               // distance between neighbouring samples
    std::vector<float> values;    // x fastest, then y, then z
};

struct TriangleMesh {
    std::vector<float> positions;   // x, y, z per vertex
    std::vector<float> normals;     // x, y, z per vertex
    std::vector<int32_t> triangles; // three vertex indices per triangle
};

inline float& gridAt(ScalarGrid& g, int x, int y, int z)
{
    return g.values[((size_t)z * g.ny + y) * g.nx + x];
}

// The grid's outer layer of samples must lie outside (positive).
TriangleMesh polygonise(const ScalarGrid& grid);
