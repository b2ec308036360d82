#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/winproc.h"
#include "demo/demo.h"
#include "demo/resources.h"
#include "demo/setup.h"
#include "gl_fixture.h"
#include "render/loadbar.h"
#include "support/random.h"

namespace {
struct SetupStep {
    std::string name;
    int loadSteps;       // loading frames presented up to the end of the step
    uint32_t randState;  // the shared generator at the end of the step
};
std::vector<SetupStep> setupSteps;
}  // namespace

static uint32_t nextState(uint32_t state, int steps)
{
    for (int i = 0; i < steps; i++)
        state = state * 69069u + 1u;
    return state;
}

// The show's set-up on its real data: the order of its steps, the loading
// frames each step presents (one per mesh, target, texture and image), and the
// random draws: the thinker points first from state 0, then the cloud, then
// the two procedural textures, and nothing else.
TEST(ShowSetup, StepsLoadingFramesAndRandomDrawsInOrder)
{
    glTestContext();
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(QUOB_BUILD_DIR);
    quobLoaded = 0;
    quobLoadStep = 0;
    quobRandState = 0;
    demoSetupStepHook = [](const char* name) { setupSteps.push_back({name, quobLoadStep, quobRandState}); };
    demoSetup();
    demoSetupStepHook = nullptr;
    std::filesystem::current_path(previous);

    // The thinker's samples, drawn again from state 0.
    quobRandState = 0;
    float *positions = nullptr, *normals = nullptr;
    int samples = 0;
    demoSampleMeshSurface(thinkerMesh->meshes[0], 4.5f, 0.0f, 1, 2.0f, &positions, &normals, &samples);
    free(positions);
    free(normals);
    // Two numbers a sample, then one a texel of its point target.
    uint32_t thinker = nextState(0, 2 * samples + samples);
    // Two for each coordinate, one a texel of each of the two position targets,
    // two for each colour.
    uint32_t cloud = nextState(thinker, DEMO_CLOUD_POINTS * (6 + 2 + 2));
    uint32_t textures = nextState(cloud, 256 * 256 * 5 + 512 * 256);

    // The grain texture draws first, from where the cloud left the generator:
    // one number thrown away, then red, green, blue and alpha of each texel; the
    // noise texture after it, one number a texel.
    auto firstByte = [](const Texture* tex) {
        std::vector<unsigned char> texels((size_t)tex->width * tex->height * 4);
        glBindTexture(GL_TEXTURE_2D, tex->name);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        return (int)texels[0];
    };
    uint32_t state = nextState(cloud, 2);
    EXPECT_EQ(firstByte(grainTexture), (int)((float)(state * (1.0 / 4294967296.0)) * 255)) << "the grain's first red";
    state = nextState(cloud, 256 * 256 * 5 + 1);
    EXPECT_EQ(firstByte(noiseTexture), (int)((state >> 17) % 255)) << "the noise's first grey";

    const SetupStep want[] = {
        {"capability checks", 0, 0},  {"thinker points", 2, thinker}, {"particle cloud", 4, cloud},
        {"outline font", 4, cloud},   {"scroller words", 4, cloud},   {"render targets", 16, cloud},
        {"finger mesh", 17, cloud},   {"procedural textures", 19, textures}, {"photos", 54, textures},
        {"images", 65, textures},     {"shaders", 65, textures},
    };
    ASSERT_EQ(setupSteps.size(), std::size(want));
    for (size_t i = 0; i < setupSteps.size(); i++) {
        EXPECT_EQ(setupSteps[i].name, want[i].name) << "step " << i;
        EXPECT_EQ(setupSteps[i].loadSteps, want[i].loadSteps) << want[i].name;
        EXPECT_EQ(setupSteps[i].randState, want[i].randState) << want[i].name;
    }
}
