// Gives back what a test made. The show keeps its meshes and lists until the
// process ends; a test that makes its own releases them, so that leak checking
// sees only real leaks (a sync device goes back with sync_device_free).
#pragma once
#include <cstdlib>

#include "geometry/obj.h"

inline void releaseMesh(Mesh* m)
{
    if (!m)
        return;
    void* arrays[] = {m->faces,    m->positions, m->normals,         m->texcoords,
                      m->colours,  m->tangents,  m->indices,         m->positionIndices,
                      m->seamPairs};
    for (void* p : arrays)
        free(p);
    free(m);
}

inline void releaseMeshList(MeshList* list)
{
    for (int32_t k = 0; k < list->count; k++)
        releaseMesh(list->meshes[k]);
    free(list->meshes);
    free(list);
}
