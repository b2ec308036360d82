#include "marching_cubes.h"

#include <algorithm>
#include <cmath>

// Cube corners are numbered by their offsets: bit 0 is x, bit 1 is y, bit 2 is z.
// Edge e = 4 * axis + k joins corner edgeStart(e) to that corner plus the axis bit.
static int edgeStart(int edge)
{
    int axis = edge / 4, k = edge % 4;
    int u = (axis + 1) % 3, v = (axis + 2) % 3;
    return ((k & 1) << u) | ((k >> 1) << v);
}

static int edgeBetween(int a, int b)
{
    int low = std::min(a, b), axis = (a ^ b) == 1 ? 0 : ((a ^ b) == 2 ? 1 : 2);
    int u = (axis + 1) % 3, v = (axis + 2) % 3;
    return axis * 4 + ((low >> u) & 1) + 2 * ((low >> v) & 1);
}

// The corners of each of the six faces, in counter-clockwise order seen from outside.
static void faceCycle(int face, int cycle[4])
{
    int axis = face / 2, side = face % 2;
    int u = (axis + 1) % 3, v = (axis + 2) % 3;
    const int square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; i++) {
        int k = side ? i : 3 - i;
        cycle[i] = (side << axis) | (square[k][0] << u) | (square[k][1] << v);
    }
}

// For every pattern of inside corners, the triangles as triples of cube edges. On
// each face the surface enters across one edge and leaves across the next crossing
// on the way round; chaining those segments closes the loops that make the polygons.
// Faces decide their ambiguous case on their own corners alone, so neighbouring
// cubes always agree and the surface has no holes.
struct CaseTable {
    std::vector<int> edges[256];

    CaseTable()
    {
        for (int pattern = 0; pattern < 256; pattern++)
            edges[pattern] = triangulate(pattern);
    }

    static std::vector<int> triangulate(int pattern)
    {
        int next[12];
        std::fill(next, next + 12, -1);
        for (int face = 0; face < 6; face++)
            linkFace(pattern, face, next);
        std::vector<int> out;
        bool used[12] = {};
        for (int start = 0; start < 12; start++) {
            if (next[start] < 0 || used[start])
                continue;
            std::vector<int> loop;
            for (int e = start; !used[e]; e = next[e]) {
                used[e] = true;
                loop.push_back(e);
            }
            for (size_t i = 1; i + 1 < loop.size(); i++)
                out.insert(out.end(), {loop[0], loop[i], loop[i + 1]});
        }
        return out;
    }

    static void linkFace(int pattern, int face, int next[12])
    {
        int cycle[4];
        faceCycle(face, cycle);
        int crossings[4], entering[4], count = 0;
        for (int i = 0; i < 4; i++) {
            int a = cycle[i], b = cycle[(i + 1) % 4];
            bool inA = (pattern >> a) & 1, inB = (pattern >> b) & 1;
            if (inA != inB) {
                crossings[count] = edgeBetween(a, b);
                entering[count++] = inB;
            }
        }
        for (int i = 0; i < count; i++)
            if (entering[i])
                next[crossings[i]] = crossings[(i + 1) % count];
    }
};

namespace {

// Vertex numbers of the edges crossing the surface, kept for two sample layers at
// a time: x and y edges of the lower and upper layer, z edges between them.
struct EdgeCache {
    int nx, ny;
    std::vector<int32_t> planar[2];
    std::vector<int32_t> vertical;

    EdgeCache(int x, int y) : nx(x), ny(y)
    {
        planar[0].assign((size_t)nx * ny * 2, -1);
        planar[1].assign((size_t)nx * ny * 2, -1);
        vertical.assign((size_t)nx * ny, -1);
    }

    void advance()
    {
        std::swap(planar[0], planar[1]);
        std::fill(planar[1].begin(), planar[1].end(), -1);
        std::fill(vertical.begin(), vertical.end(), -1);
    }

    int32_t& slot(int x, int y, int layer, int axis)
    {
        if (axis == 2)
            return vertical[(size_t)y * nx + x];
        return planar[layer][((size_t)y * nx + x) * 2 + axis];
    }
};

struct Polygoniser {
    const ScalarGrid& grid;
    TriangleMesh mesh;
    EdgeCache cache;

    explicit Polygoniser(const ScalarGrid& g) : grid(g), cache(g.nx, g.ny) {}

    float value(int x, int y, int z) const
    {
        return grid.values[((size_t)z * grid.ny + y) * grid.nx + x];
    }

    void gradient(int x, int y, int z, float g[3]) const
    {
        int p[3] = {x, y, z}, n[3] = {grid.nx, grid.ny, grid.nz};
        for (int axis = 0; axis < 3; axis++) {
            int lo[3] = {x, y, z}, hi[3] = {x, y, z};
            lo[axis] = std::max(p[axis] - 1, 0);
            hi[axis] = std::min(p[axis] + 1, n[axis] - 1);
            g[axis] = value(hi[0], hi[1], hi[2]) - value(lo[0], lo[1], lo[2]);
        }
    }

    int32_t makeVertex(const int a[3], const int b[3])
    {
        float va = value(a[0], a[1], a[2]), vb = value(b[0], b[1], b[2]);
        float t = std::clamp(va / (va - vb), 0.001f, 0.999f);
        float ga[3], gb[3], n[3];
        gradient(a[0], a[1], a[2], ga);
        gradient(b[0], b[1], b[2], gb);
        for (int k = 0; k < 3; k++) {
            float pa = grid.origin[k] + a[k] * grid.step, pb = grid.origin[k] + b[k] * grid.step;
            mesh.positions.push_back(pa + (pb - pa) * t);
            n[k] = ga[k] + (gb[k] - ga[k]) * t;
        }
        float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        length = length > 0 ? length : 1;
        for (int k = 0; k < 3; k++)
            mesh.normals.push_back(n[k] / length);
        return (int32_t)(mesh.positions.size() / 3 - 1);
    }

    // The vertex on edge `edge` of the cube whose lowest corner is (x, y, z).
    int32_t edgeVertex(int x, int y, int z, int edge)
    {
        int c = edgeStart(edge), axis = edge / 4;
        int a[3] = {x + (c & 1), y + ((c >> 1) & 1), z + ((c >> 2) & 1)};
        int b[3] = {a[0], a[1], a[2]};
        b[axis]++;
        int32_t& slot = cache.slot(a[0], a[1], a[2] - z, axis);
        if (slot < 0)
            slot = makeVertex(a, b);
        return slot;
    }

    void cube(int x, int y, int z, const CaseTable& table)
    {
        int pattern = 0;
        for (int c = 0; c < 8; c++)
            if (value(x + (c & 1), y + ((c >> 1) & 1), z + ((c >> 2) & 1)) < 0)
                pattern |= 1 << c;
        for (int e : table.edges[pattern])
            mesh.triangles.push_back(edgeVertex(x, y, z, e));
    }

    void run(const CaseTable& table)
    {
        for (int z = 0; z + 1 < grid.nz; z++) {
            for (int y = 0; y + 1 < grid.ny; y++)
                for (int x = 0; x + 1 < grid.nx; x++)
                    cube(x, y, z, table);
            cache.advance();
        }
    }
};

}  // namespace

TriangleMesh polygonise(const ScalarGrid& grid)
{
    static const CaseTable table;
    Polygoniser p(grid);
    p.run(table);
    return std::move(p.mesh);
}
