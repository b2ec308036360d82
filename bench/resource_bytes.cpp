/*
 * Adds up the bytes held by the demo's textures, render targets, vertex buffers and meshes, sorted
 * into kinds. Texture sizes are asked of GL level by level, while depth buffers, vertex buffers
 * and meshes are worked out from dimensions and counts. The sums follow the demo's global resource
 * pointers, so they need a current context and loading to have finished.
 */
#include "resource_bytes.h"

#include <initializer_list>

#include "common/glprocs.h"
#include "demo/resources.h"
#include "demo/targets.h"
#include "support/memory.h"

// Bytes of every level of a 2-D texture, from the sizes GL reports.
static uint64_t textureBytes(GLuint name)
{
    // Name 0 stands for a texture the target doesn't have, such as a second colour; binding it
    // would measure GL's default texture instead.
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
        // Past the last level GL reports a width of 0, or an error that leaves the zeros set
        // above, and either ends the loop.
        if (w <= 0 || h <= 0)
            return bytes;
        for (GLenum c : components) {
            GLint size = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, c, &size);
            bits += size;
        }
        // A 256 x 256 level of 32 bits a texel gives 65536 * 32 / 8 = 262144 bytes.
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
    // With separate position indices a triangle holds two sets of three 4-byte indices, 24 bytes
    // instead of 12, besides its MeshFace.
    uint64_t perTriangle = 3 * sizeof(int32_t) * (m->positionIndices ? 2 : 1) + sizeof(MeshFace);
    return m->vertexCount * perVertex + m->triangleCount * perTriangle + m->seamPairCount * 2 * sizeof(int32_t);
}

const char* const benchResourceKindNames[RESOURCE_KINDS] = {
    "photos", "other pictures", "noise textures", "scene and glow targets", "cloud targets",
    "cloud arrays and buffers", "meshes and scratch arena"};

ResourceBytes benchResourceBytesByKind()
{
    ResourceBytes r = {};
    for (const Texture* t : photos)
        r.kind[0] += textureBytes(t->name);
    for (const DemoImageFiles& image : demoImageFiles)
        r.kind[1] += textureBytes((*image.texture)->name);
    r.kind[2] = textureBytes(grainTexture->name) + textureBytes(noiseTexture->name);
    r.kind[3] = targetBytes(sceneTarget) + targetBytes(warmupTarget);
    for (const RenderTarget* t : glowLevel)
        r.kind[3] += targetBytes(t);
    for (const RenderTarget* t :
         {cloudTarget, occlusionTargetA, occlusionTargetB, thinkerTarget, cloudPositionsA, cloudPositionsB})
        r.kind[4] += targetBytes(t);
    // cloudPoints and the three vertex buffers
    r.kind[5] = (uint64_t)DEMO_CLOUD_POINTS * (12 + 12 + 16 + 8);
    r.kind[6] = meshBytes(thinkerMesh->meshes[0]) + meshBytes(fingerMesh->meshes[0]) + QUOB_TEMP_ARENA_SIZE;
    return r;
}

uint64_t benchResourceBytes()
{
    ResourceBytes r = benchResourceBytesByKind();
    uint64_t bytes = 0;
    for (uint64_t b : r.kind)
        bytes += b;
    return bytes;
}
