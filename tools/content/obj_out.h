// Compact Wavefront OBJ text: numbers with a fixed number of decimals and no
// trailing zeros, one element a line, every line ending in a line feed.
#pragma once
#include <string>

void objLine(std::string& out, const char* text);
void objVertex(std::string& out, float x, float y, float z);
void objTexcoord(std::string& out, float u, float v);
void objNormal(std::string& out, float x, float y, float z);
// Indices are 1-based. "f a/ta b/tb c/tc": positions with texture coordinates.
void objFaceTextured(std::string& out, const int position[3], const int texcoord[3]);
// "f a//a b//b c//c": positions with the normal of the same index.
void objFaceNormals(std::string& out, const int position[3]);
bool objSave(const std::string& path, const std::string& text);
