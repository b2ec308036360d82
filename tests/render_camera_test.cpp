/*
 * Checks the camera functions through what they leave behind: the orbit test reads the returned
 * Camera, the others read matrices, viewport and fog state back from GL. The projection tests fill
 * in quobDisplay before they call quobPerspective, and a helper then carries points through the
 * projection matrix that is current at that moment.
 */
#include <gtest/gtest.h>

#include "common/display.h"
#include "gl_fixture.h"
#include "gl_read.h"
#include "render/camera.h"

// The eye is at dist * (sin(rot * pi), 0, cos(rot * pi)): a rot of 0.5 is a quarter turn, which
// puts distance 10 at x = 10, and 1.5 with distance 2 gives x = -2.
TEST(Camera, OrbitCirclesTheOriginInHalfTurns)
{
    struct Case {
        float rot, dist;
        Vec3 eye;
    } cases[] = {
        {0.0f, 3.0f, {0, 0, 3}},
        {0.5f, 10.0f, {10, 0, 0}},
        {1.0f, 4.0f, {0, 0, -4}},
        {1.5f, 2.0f, {-2, 0, 0}},
        {0.5f, 0.0f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rot << ", " << c.dist);
        Camera cam = quobOrbitCamera(c.rot, c.dist);
        // Pi is rounded, so a sine or cosine that should be 0 is only close to it; y must be
        // exactly 0.
        EXPECT_NEAR(cam.eye.x, c.eye.x, 1e-5);
        EXPECT_EQ(cam.eye.y, 0.0f);
        EXPECT_NEAR(cam.eye.z, c.eye.z, 1e-5);
    }
    Camera cam = quobOrbitCamera(0.5f, 10.0f);
    EXPECT_EQ(cam.target.x, 0.0f);
    EXPECT_EQ(cam.up.y, 1.0f);
    EXPECT_EQ(cam.fov, 90.0f);
    EXPECT_EQ(cam.zNear, 0.1f);
    EXPECT_EQ(cam.zFar, 1000.0f);
    EXPECT_EQ(cam.offsetX + cam.offsetY + cam.roll, 0.0f);
}

TEST(Camera, ProjectionIs16By9ForEveryDisplayAspect)
{
    glTestContext();
    quobDisplay.width = 1024;
    quobDisplay.height = 768;
    const float aspects[] = {1.3333334f, 1.6f, 1.7777778f};
    for (float aspect : aspects) {
        SCOPED_TRACE(aspect);
        quobDisplay.aspect = aspect;
        // The share of the display's height that a 16:9 picture fills: 1.3333 / 1.7778 = 0.75, so
        // 576 of 768 lines.
        quobDisplay.letterbox = (float)(aspect / 1.7777777777777777);
        // Spoils the texture matrix and leaves it selected, so the checks below show that
        // quobPerspective resets it and ends in modelview mode.
        glMatrixMode(GL_TEXTURE);
        glScalef(2, 2, 2);
        quobPerspective(90.0f, 0, 0, 0.1f, 1000.0f, 0);
        auto p = glMatrix(GL_PROJECTION_MATRIX);
        // Matrices are stored by columns: p[0] scales x and p[5] scales y. For 90 degrees p[5] is
        // 1 / tan(45 degrees) = 1.
        EXPECT_NEAR(p[5] / p[0], 16.0 / 9.0, 1e-5);
        EXPECT_NEAR(p[5], 1.0, 1e-6) << "fov 90";
        EXPECT_EQ(glViewportNow()[3], (int)(768 * (double)quobDisplay.letterbox));
        EXPECT_EQ(glMatrix(GL_TEXTURE_MATRIX)[0], 1.0f);
        EXPECT_EQ(glMatrix(GL_MODELVIEW_MATRIX)[0], 1.0f);
        EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_MODELVIEW);
    }
}

// Where a point of eye space lands in normalised device coordinates.
static std::array<double, 2> project(double x, double y, double z)
{
    // The division needs a clip w other than 0, so points must not lie in the eye's plane.
    auto clip = glTransform(glMatrix(GL_PROJECTION_MATRIX), x, y, z);
    return {clip[0] / clip[3], clip[1] / clip[3]};
}

TEST(Camera, LensShiftMovesAndRollTurnsThePicture)
{
    glTestContext();
    quobDisplay.aspect = 1.7777778f;
    quobDisplay.letterbox = 1.0f;
    quobPerspective(90.0f, 0.5f, 0, 1.0f, 100.0f, 0);
    auto centre = project(0, 0, -10);
    EXPECT_NEAR(centre[0], 0.5, 1e-6) << "a quarter of the viewport to the right";
    EXPECT_NEAR(centre[1], 0.0, 1e-6);
    // The centre moved by 0.5 above; the x of 0 expected below also shows that this shift does not
    // carry over into the next call.
    quobPerspective(90.0f, 0, 0, 1.0f, 100.0f, 90.0f);
    auto right = project(1, 0, -2);
    EXPECT_NEAR(right[0], 0.0, 1e-6);
    EXPECT_GT(right[1], 0.1) << "a point to the right turns upwards: counter-clockwise";
}

TEST(Camera, ApplyLooksFromTheEyeAtTheTarget)
{
    glTestContext();
    Camera cam = quobOrbitCamera(0.5f, 10.0f);
    quobApplyCamera(&cam);
    auto m = glMatrix(GL_MODELVIEW_MATRIX);
    // The eye is at (10, 0, 0). It must land on the origin, the target 10 units down -z, and a
    // point 1 above the eye at y = 1.
    auto eye = glTransform(m, 10, 0, 0), origin = glTransform(m, 0, 0, 0), above = glTransform(m, 10, 1, 0);
    EXPECT_NEAR(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2], 0.0, 1e-9);
    EXPECT_NEAR(origin[2], -10.0, 1e-5);
    EXPECT_NEAR(origin[0], 0.0, 1e-5);
    EXPECT_NEAR(above[1], 1.0, 1e-5);
}

TEST(Camera, FogIsLinearUntilTheNextReset)
{
    glTestContext();
    const Color4 grey = {0.5f, 0.5f, 0.5f, 1.0f};
    // Linear fog starts at distance 2 and is complete at 8, so halfway, at 5, it covers half.
    quobFog(&grey, 2.0f, 8.0f);
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    EXPECT_EQ(glInt(GL_FOG_MODE), GL_LINEAR);
    EXPECT_EQ(glInt(GL_FOG_HINT), GL_DONT_CARE);
    GLfloat start = 0, end = 0, density = 0, colour[4] = {};
    glGetFloatv(GL_FOG_START, &start);
    glGetFloatv(GL_FOG_END, &end);
    glGetFloatv(GL_FOG_DENSITY, &density);
    glGetFloatv(GL_FOG_COLOR, colour);
    EXPECT_EQ(start, 2.0f);
    EXPECT_EQ(end, 8.0f);
    EXPECT_EQ(density, 1.0f);
    EXPECT_EQ(colour[0], 0.5f);
    quobResetState(nullptr);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
}
