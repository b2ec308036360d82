/*
 * Builds small meshes through quobBuildLoadedMesh and checks the normals, centroids, bounds,
 * display list and drawn pixels that result. Input arrays go through owned because the builder
 * takes them over, and releaseMesh ends each mesh. The tests call glTestContext first, since a
 * built mesh carries a GL display list. Expected values are worked out by hand for single
 * triangles and the seam pair, recomputed from the same data for a random mesh, or read back from
 * a render target.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/mesh.h"
#include "gl_fixture.h"
#include "gl_read.h"
#include "release.h"
#include "render/target.h"
#include "render/texture.h"
#include "support/memory.h"
#include "support/random.h"

// A quobMalloc copy: the mesh takes ownership of what it is given.
template <typename T> static T* owned(std::vector<T> values)
{
    // An empty vector yields null, which is also how these tests leave out an optional array.
    if (values.empty())
        return nullptr;
    T* p = (T*)quobMalloc((int32_t)(values.size() * sizeof(T)));
    memcpy(p, values.data(), values.size() * sizeof(T));
    return p;
}

static void expectVec(const Vec3& got, Vec3 want, const char* what)
{
    // The tolerance absorbs float rounding in values such as 1/3 and 0.7071; exact comparisons
    // bypass this helper.
    EXPECT_NEAR(got.x, want.x, 1e-6) << what;
    EXPECT_NEAR(got.y, want.y, 1e-6) << what;
    EXPECT_NEAR(got.z, want.z, 1e-6) << what;
}

TEST(Mesh, OneTriangleGetsItsNormalsCentroidCentreAndRadius)
{
    glTestContext();
    Mesh* mesh = quobBuildLoadedMesh(owned<int32_t>({0, 1, 2}), owned<Vec3>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                                     nullptr, nullptr, nullptr, nullptr, 3, 1, 0);
    for (int i = 0; i < 3; i++)
        expectVec(mesh->normals[i], {0, 0, 1}, "vertex normal");
    expectVec(mesh->faces[0].faceNormal, {0, 0, 1}, "face normal");
    expectVec(mesh->faces[0].centroid, {1 / 3.0f, 1 / 3.0f, 0}, "centroid");
    expectVec(mesh->centre, {1 / 3.0f, 1 / 3.0f, 0}, "centre");
    // This is not the distance from the centre to the farthest vertex, which would be sqrt(5)/3,
    // about 0.745. It equals the farthest vertex's distance from the origin.
    EXPECT_EQ(mesh->radius, 1.0f);
    EXPECT_EQ(std::vector<int32_t>(mesh->faces[0].corners, mesh->faces[0].corners + 3), std::vector<int32_t>({0, 1, 2}));
    EXPECT_NE(mesh->list, 0u);
    EXPECT_TRUE(glIsList(mesh->list));
    EXPECT_EQ(mesh->texcoords, nullptr);
    EXPECT_EQ(mesh->colours, nullptr);
    EXPECT_EQ(mesh->spareList, 0u);
    releaseMesh(mesh);
}

TEST(Mesh, SeamPairsShareTheSmoothedNormalOfTheirPosition)
{
    glTestContext();
    // Vertex 3 repeats vertex 0's position (another texture coordinate). The
    // triangles around that position face +z and +x.
    std::vector<Vec3> positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}};
    // The second index array repeats the first with vertex 3 replaced by 0, so both triangles meet
    // at one position. The pair {3, 0} ties the duplicate to the vertex it copies.
    Mesh* mesh = quobBuildLoadedMesh(owned<int32_t>({0, 1, 2, 3, 2, 4}), owned(positions),
                                     owned<Vec3>(std::vector<Vec3>(5, Vec3{0.5f, 0.5f, 0})), nullptr,
                                     owned<int32_t>({0, 1, 2, 0, 2, 4}), owned<int32_t>({3, 0}), 5, 2, 1);
    // The face normals (0, 0, 1) and (1, 0, 0) add up to (1, 0, 1), and dividing by its length
    // sqrt(2) gives 0.7071 in x and z.
    const float h = 0.70710677f;
    expectVec(mesh->normals[0], {h, 0, h}, "first vertex of the position");
    expectVec(mesh->normals[3], {h, 0, h}, "its duplicate");
    expectVec(mesh->faces[1].faceNormal, {1, 0, 0}, "second face");
    expectVec(mesh->normals[4], {1, 0, 0}, "a vertex of the second face alone");
    releaseMesh(mesh);
}

TEST(Mesh, GivenNormalsAreKeptAsTheyAre)
{
    glTestContext();
    // Length 2 and three different directions make any normalising or regenerating visible:
    // generated normals would all be (0, 0, 1) here.
    std::vector<Vec3> normals = {{0, 0, 2}, {0, 2, 0}, {2, 0, 0}};
    Mesh* mesh = quobBuildLoadedMesh(owned<int32_t>({0, 1, 2}), owned<Vec3>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                                     nullptr, owned(normals), nullptr, nullptr, 3, 1, 0);
    for (int i = 0; i < 3; i++)
        expectVec(mesh->normals[i], normals[i], "given normal");
    expectVec(mesh->faces[0].faceNormal, {0, 0, 0}, "face normals come only with generated normals");
    releaseMesh(mesh);
}

// Vertex normals are sums of face normals scaled by 1 / L with L the double
// square root, the factor rounded to float once.
TEST(Mesh, GeneratedNormalsScaleByTheReciprocalOfTheDoubleLength)
{
    glTestContext();
    const int vertices = 64, triangles = 200;
    std::vector<Vec3> positions;
    std::vector<int32_t> indices;
    quobRandState = 11;
    for (int i = 0; i < vertices; i++)
        positions.push_back(Vec3{quobRandf() * 4 - 2, quobRandf() * 4 - 2, quobRandf() * 4 - 2});
    // The first 64 indices run through all the vertices once, so none is left without a triangle.
    // An unused vertex would have a zero sum, and 1 / 0 times 0 is NaN, which never compares
    // equal.
    for (int i = 0; i < triangles * 3; i++)
        indices.push_back(i < vertices ? i : quobRand() % vertices);
    Mesh* mesh = quobBuildLoadedMesh(owned(indices), owned(positions), nullptr, nullptr, nullptr, nullptr, vertices,
                                     triangles, 0);
    std::vector<Vec3> sums(vertices, Vec3{0, 0, 0});
    // Float addition depends on order, so the sums must follow triangle order for the exact
    // comparison below to hold.
    for (int i = 0; i < triangles; i++) {
        const int32_t* t = &indices[i * 3];
        Vec3 n;
        quobTriNormal(&positions[t[0]], &positions[t[1]], &positions[t[2]], &n);
        for (int k = 0; k < 3; k++)
            sums[t[k]] = Vec3{sums[t[k]].x + n.x, sums[t[k]].y + n.y, sums[t[k]].z + n.z};
    }
    for (int v = 0; v < vertices; v++) {
        const Vec3& s = sums[v];
        float f = (float)(1.0 / std::sqrt((double)(s.x * s.x + s.y * s.y + s.z * s.z)));
        ASSERT_EQ(mesh->normals[v].x, s.x * f) << "vertex " << v;
        ASSERT_EQ(mesh->normals[v].y, s.y * f) << "vertex " << v;
        ASSERT_EQ(mesh->normals[v].z, s.z * f) << "vertex " << v;
    }
    releaseMesh(mesh);
}

// A triangle over the middle of the viewport, with or without texture
// coordinates (all at the left texel of the 2x1 texture).
static Mesh* middleTriangle(bool texcoords)
{
    std::vector<Vec3> st(3, Vec3{0.25f, 0.5f, 0});
    return quobBuildLoadedMesh(owned<int32_t>({0, 1, 2}), owned<Vec3>({{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}),
                               texcoords ? owned(st) : nullptr, nullptr, nullptr, nullptr, 3, 1, 0);
}

TEST(Mesh, ListDrawsTextureCoordinatesOnlyWhenTheMeshHasThem)
{
    glTestContext();
    RenderTarget* target = quobCreateRenderTarget(16, 16, QUOB_NOMIPMAP);
    // Black on the left, white on the right.
    const unsigned char texels[] = {0, 0, 0, 255, 255, 255, 255, 255};
    // One level is uploaded, so the flags rule out mipmaps; with a mipmapping filter GL would
    // treat the texture as incomplete and not sample it.
    Texture tex = {0, 1, 1, 1, 2, 1, QUOB_NEAREST | QUOB_NOMIPMAP};
    glGenTextures(1, &tex.name);
    glBindTexture(GL_TEXTURE_2D, tex.name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    Mesh* textured = middleTriangle(true);
    Mesh* plain = middleTriangle(false);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY)) << "client arrays are restored";
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));

    struct Case {
        const Mesh* mesh;
        int want;
    } cases[] = {{textured, 0}, {plain, 255}};
    for (const Case& c : cases) {
        quobPushFBO(target);
        // Grey differs from both expected values, 0 and 255, so a triangle that was not drawn
        // fails either case.
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        quobBindTexture(&tex, 0);
        // Set again in each round, because running the textured list can change the current
        // coordinate that the plain list depends on.
        glTexCoord2f(0.75f, 0.5f); // the right texel, for a list without coordinates
        quobDrawMesh(c.mesh, QUOB_NODEPTH);
        // The pixel's centre is about 0.06 sideways and 0.19 vertically from the middle, where the
        // triangle still reaches at least 0.4 to each side.
        EXPECT_EQ(glPixel(8, 6)[0], c.want) << (c.mesh == plain ? "plain" : "textured");
        quobPopFBO();
    }
    releaseMesh(textured);
    releaseMesh(plain);
    free(target);
}
