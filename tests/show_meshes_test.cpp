/*
 * Loads two generated OBJ meshes through the real loader inside a GL context, checks what came
 * back, then scatters points over the surface of one and bounds their number and their
 * coordinates.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "demo/setup.h"
#include "geometry/obj.h"
#include "gl_fixture.h"
#include "release.h"
#include "report_capture.h"
#include "support/random.h"

// The show's two meshes, as the build generated them, through the loader and
// the surface sampler the show uses.
TEST(ShowMeshes, LoadCleanlyAndTheThinkerSamplesInRange)
{
    glTestContext();
    std::filesystem::path previous = std::filesystem::current_path();
    // The data paths are relative to the build directory. The old directory is restored before the
    // first assertion, so a failed one cannot leave later tests running here.
    std::filesystem::current_path(QUOB_BUILD_DIR);
    ReportCapture reports;
    MeshList* finger = quobLoadOBJ("data/fingerlo.obj");
    MeshList* thinker = quobLoadOBJ("data/thinker1.obj");
    std::filesystem::current_path(previous);
    EXPECT_TRUE(reports.fatals.empty()) << reports.lastFatal();
    ASSERT_NE(finger->meshes[0], nullptr);
    ASSERT_NE(thinker->meshes[0], nullptr);
    EXPECT_GT(finger->meshes[0]->seamPairCount, 0) << "the finger has a texture seam";
    EXPECT_NE(finger->meshes[0]->texcoords, nullptr);

    float *positions = nullptr, *normals = nullptr;
    int count = 0;
    quobRandState = 0;
    demoSampleMeshSurface(thinker->meshes[0], 4.5f, 0.0f, 1, 2.0f, &positions, &normals, &count);
    EXPECT_GE(count, 200000);
    EXPECT_LE(count, 800000);
    // Three floats a point, so x, y and z are held to the same bound.
    for (int i = 0; i < count * 3; i++)
        ASSERT_LT(std::abs(positions[i]), 4.0f) << "the figure fills the cloud's cube";
    free(positions);
    free(normals);
    releaseMeshList(finger);
    releaseMeshList(thinker);
}
