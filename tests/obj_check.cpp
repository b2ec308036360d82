/*
 * Reads a mesh file whole, then sorts its lines by their first two characters into number arrays
 * and face corners, while it notes line lengths, group lines and faults. The layout a face must
 * have follows from the arrays filled so far, so vertex data has to come before the faces. Reading
 * goes on after a fault, and a later fault replaces the message of an earlier one.
 */
#include "obj_check.h"

#include <cstdio>
#include <fstream>
#include <sstream>

// The count of numbers read, divided by the numbers per corner, gives whole corners: 9 / 3 is 3,
// but 8 / 3 is 2 and the face is refused.
static bool parseFace(const std::string& line, bool textured, bool normals, ObjCorner out[3])
{
    int p[3], t[3] = {0, 0, 0}, n[3] = {0, 0, 0}, got;
    const char* s = line.c_str();
    if (textured && normals)
        got = std::sscanf(s, "f %d/%d/%d %d/%d/%d %d/%d/%d", &p[0], &t[0], &n[0], &p[1], &t[1], &n[1], &p[2], &t[2],
                          &n[2]) / 3;
    else if (textured)
        got = std::sscanf(s, "f %d/%d %d/%d %d/%d", &p[0], &t[0], &p[1], &t[1], &p[2], &t[2]) / 2;
    else if (normals)
        got = std::sscanf(s, "f %d//%d %d//%d %d//%d", &p[0], &n[0], &p[1], &n[1], &p[2], &n[2]) / 2;
    else
        got = std::sscanf(s, "f %d %d %d", &p[0], &p[1], &p[2]);
    for (int k = 0; k < 3; k++)
        out[k] = {p[k] - 1, textured ? t[k] - 1 : -1, normals ? n[k] - 1 : -1};
    return got == 3;
}

static bool cornersInRange(const ObjCheck& obj, const ObjCorner c[3])
{
    for (int k = 0; k < 3; k++) {
        if (c[k].position < 0 || c[k].position >= (int)obj.positions.size() / 3)
            return false;
        // A texcoord or normal of -1 means none and must pass. The casts to int matter: compared
        // with an unsigned size, -1 would become a huge number and fail.
        if (c[k].texcoord >= (int)obj.texcoords.size() / 2 || c[k].normal >= (int)obj.normals.size() / 3)
            return false;
    }
    return true;
}

ObjCheck readObj(const std::string& path)
{
    ObjCheck obj;
    std::ifstream file(path, std::ios::binary);
    std::stringstream buffer;
    buffer << file.rdbuf();
    std::string text = buffer.str();
    if (text.empty()) {
        obj.error = "empty or missing";
        return obj;
    }
    obj.endsWithLineFeed = text.back() == '\n';
    std::istringstream lines(text);
    std::string line;
    bool facesSeen = false;
    while (std::getline(lines, line)) {
        // The file is opened as binary, so a carriage return at the end counts towards the length.
        obj.longestLine = std::max(obj.longestLine, line.size());
        std::string kind = line.substr(0, 2);
        float a = 0, b = 0, c = 0;
        if (kind == "g ") {
            obj.groupLines++;
        } else if (kind == "v " || kind == "vt" || kind == "vn") {
            if (facesSeen)
                obj.error = "data after faces starts a second block";
            if (kind == "vt") {
                std::sscanf(line.c_str(), "vt %f %f", &a, &b);
                obj.texcoords.insert(obj.texcoords.end(), {a, b});
            } else {
                // Both "v " and "vn" are two characters long, so one skip serves both.
                std::sscanf(line.c_str() + 2, "%f %f %f", &a, &b, &c);
                std::vector<float>& into = kind == "v " ? obj.positions : obj.normals;
                into.insert(into.end(), {a, b, c});
            }
        } else if (kind == "f ") {
            facesSeen = true;
            ObjCorner corners[3];
            if (!parseFace(line, !obj.texcoords.empty(), !obj.normals.empty(), corners) || !cornersInRange(obj, corners))
                obj.error = "bad face: " + line;
            // The corners of a refused face are stored too, so error must be checked before they
            // are used as indices.
            obj.corners.insert(obj.corners.end(), corners, corners + 3);
        }
    }
    return obj;
}
