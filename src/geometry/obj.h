// Wavefront OBJ meshes: positions ("v "), texture coordinates ("vt"), normals
// ("vn"), triangular faces ("f ") and group lines ("g "); every other line is
// ignored.
//
// A file is cut into blocks: a block ends where a "v " line follows a face (the
// last "v ", "vt", "vn" or "f " line before it), and each block becomes one mesh.
// Face indices are absolute and 1-based over the whole file. Each distinct
// (position, texture, normal) index combination of a block becomes one mesh
// vertex; vertices that share a position are paired so that generated normals
// stay smooth across texture seams.
//
// Lines must end with a line feed: a last line without one is ignored. The face
// format is chosen by what the block has read so far: "f p/t/n ..." when it has
// "vt" and "vn" lines, "f p/t ..." with "vt" alone, "f p//n ..." with "vn" alone,
// "f p p p" otherwise; only the first three corners are read. Indices follow
// sscanf's %i ("010" is eight). Fatal reports: "OBJ line too long!" (more than
// 998 characters), "ERREUR: quobLoadOBJ out of hash!" (a 17th combination for one
// position), "ERREUR: quobLoadmesh out of vertexbuffer" (a millionth vertex),
// "OBJ data order error with groups" (more blocks than "g " lines, or than one
// without them), and, naming the file and line, a face that does not match the
// block's format, a face index outside the block's data, data beyond the
// block's capacities, and a file or block without faces. When the developer switch lets a report return, the
// offending line is left out (after the group error, the rest of the file).
#pragma once
#include <cstdint>

#include "geometry/mesh.h"

struct MeshList {
    int32_t count;  // "g " lines in the file, or 1 without any
    Mesh** meshes;  // count entries: the k-th block's mesh, null past the last block
};

// Loads the file into a new MeshList (never freed), building and compiling one
// mesh per block.
MeshList* quobLoadOBJ(const char* path);
