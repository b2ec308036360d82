// A strict reader of the OBJ subset the engine loads (positions, texture
// coordinates, normals, triangles, group lines; one block of data), for checking
// generated meshes. It records what the loader would need to succeed.
#pragma once
#include <string>
#include <vector>

struct ObjCorner {
    int position, texcoord, normal;  // 0-based; -1 where the block has none
};

struct ObjCheck {
    std::string error;  // empty when the file reads cleanly
    int groupLines = 0;
    size_t longestLine = 0;
    bool endsWithLineFeed = false;
    std::vector<float> positions, texcoords, normals;  // 3, 2 and 3 floats each
    std::vector<ObjCorner> corners;                    // three per triangle
};

ObjCheck readObj(const std::string& path);
