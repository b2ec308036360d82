// Building the show's point sets during set-up.
#pragma once
#include "geometry/mesh.h"

enum { DEMO_MAX_SAMPLES = 1048576 };

// Points spread over a mesh's surface: per triangle trunc(P * P * density + 1)
// of them (P its perimeter), at random barycentric positions, each with its
// interpolated normal. Positions move by normalOffset along the normal, then
// by -centre when centring, then scale. The two arrays (3 floats a sample) are
// the caller's. More than DEMO_MAX_SAMPLES is the fatal "oh shite, ran out of
// bling"; no sample past that limit is stored.
void demoSampleMeshSurface(const Mesh* mesh, float density, float normalOffset, int centring, float scale,
                           float** positions, float** normals, int* count);

// The thinker figure's sample points as a point target.
void demoBuildThinkerTarget();
// The million-point cloud: its positions, two position targets and three
// vertex buffers (positions, colours, texel coordinates).
void demoBuildParticleCloud();
