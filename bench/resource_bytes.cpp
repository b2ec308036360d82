#include "resource_bytes.h"

#include <initializer_list>

#include "demo/resources.h"
#include "demo/targets.h"
#include "glcaps/glprocs.h"
#include "support/memory.h"

// Bytes of every level of a 2-D texture, from the sizes GL reports.
static uint64_t textureBytes(GLuint name)
{
    if (!name)
        return 0;
    const GLenum components[] = {GL_TEXTURE_RED_SIZE,       GL_TEXTURE_GREEN_SIZE,     GL_TEXTURE_BLUE_SIZE,
                                 GL_TEXTURE_ALPHA_SIZE,     GL_TEXTURE_LUMINANCE_SIZE, GL_TEXTURE_INTENSITY_SIZE,
                                 GL_TEXTURE_DEPTH_SIZE};
    glBindTexture(GL_TEXTURE_2D, name);
    uint64_t bytes = 0;
    for (int level = 0;; level++) {
        GLint w = 0, h = 0, bits = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
        if (w <= 0 || h <= 0)
            return bytes;
        for (GLenum c : components) {
            GLint size = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, c, &size);
            bits += size;
        }
        bytes += (uint64_t)w * h * bits / 8;
    }
}

// Colour textures and a depth buffer of 32 bits a pixel (GL_DEPTH_COMPONENT's
// size on llvmpipe).
static uint64_t targetBytes(const RenderTarget* t)
{
    return textureBytes(t->colorTex) + textureBytes(t->colorTex2) + (uint64_t)t->width * t->height * 4;
}

static uint64_t meshBytes(const Mesh* m)
{
    uint64_t perVertex = sizeof(Vec3) * (m->texcoords ? 3 : 2);
    uint64_t perTriangle = 3 * sizeof(int32_t) * (m->positionIndices ? 2 : 1) + sizeof(MeshFace);
    return m->vertexCount * perVertex + m->triangleCount * perTriangle + m->seamPairCount * 2 * sizeof(int32_t);
}

uint64_t benchResourceBytes()
{
    uint64_t bytes = (uint64_t)DEMO_CLOUD_POINTS * 12 + QUOB_TEMP_ARENA_SIZE;
    for (const Texture* t : photos)
        bytes += textureBytes(t->name);
    for (const DemoImageFiles& image : demoImageFiles)
        bytes += textureBytes((*image.texture)->name);
    bytes += textureBytes(grainTexture->name) + textureBytes(noiseTexture->name);
    const RenderTarget* targets[] = {sceneTarget,      warmupTarget,  cloudTarget,     occlusionTargetA,
                                     occlusionTargetB, thinkerTarget, cloudPositionsA, cloudPositionsB};
    for (const RenderTarget* t : targets)
        bytes += targetBytes(t);
    for (const RenderTarget* t : glowLevel)
        bytes += targetBytes(t);
    bytes += (uint64_t)DEMO_CLOUD_POINTS * (12 + 16 + 8); // the cloud's three vertex buffers
    bytes += meshBytes(thinkerMesh->meshes[0]) + meshBytes(fingerMesh->meshes[0]);
    return bytes;
}
