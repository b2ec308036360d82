// The OBJ loader on GL stubs: every mesh it returns keeps its indices and
// seam pairs inside its vertices.
#include <cstdlib>

#include "common/winproc.h"
#include "fuzz_support.h"
#include "geometry/obj.h"

// Each input goes through a scratch file into the loader, and each mesh in the returned list is
// checked and then freed with its arrays, before the list itself.
void fuzzStubGL();

static void checkAndFree(Mesh* m)
{
    for (int32_t i = 0; i < m->triangleCount * 3; i++) {
        FUZZ_CHECK(m->indices[i] >= 0 && m->indices[i] < m->vertexCount);
        // positionIndices may be null; when present it has one entry for each entry of indices,
        // three a triangle.
        if (m->positionIndices)
            FUZZ_CHECK(m->positionIndices[i] >= 0 && m->positionIndices[i] < m->vertexCount);
    }
    for (int32_t i = 0; i < m->seamPairCount * 2; i++)
        FUZZ_CHECK(m->seamPairs[i] >= 0 && m->seamPairs[i] < m->vertexCount);
    void* arrays[] = {m->faces, m->positions, m->normals, m->texcoords, m->indices, m->positionIndices, m->seamPairs};
    for (void* p : arrays)
        free(p);
    free(m);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = (fuzzQuietReports(), fuzzStubGL(), quobLoaded = 1, true);
    (void)ready;
    MeshList* list = quobLoadOBJ(fuzzScratchFile(data, size, ".obj"));
    // At least one slot must exist and the first must hold a mesh; later slots may be null.
    FUZZ_CHECK(list->count >= 1 && list->meshes[0]);
    for (int32_t k = 0; k < list->count; k++)
        if (list->meshes[k])
            checkAndFree(list->meshes[k]);
    free(list->meshes);
    free(list);
    return 0;
}
