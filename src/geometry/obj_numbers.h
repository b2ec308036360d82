// The numbers of the OBJ loader's data and face lines, read exactly as sscanf
// reads them with the loader's formats, only faster.
//
// The usual shapes are read directly: decimal numbers such as "-0.0024",
// "1.5e-3" or "7" whose value is exact in one float division or
// multiplication, and decimal, octal ("010") or hexadecimal ("0x1f") indices of
// a few digits. Any other line (inf and nan, hexadecimal floats, long digit
// strings, large exponents, a number followed by anything but white space)
// goes to sscanf itself, so the results, counts included, are sscanf's in
// every case.
#pragma once
#include "support/vec3.h"

enum ObjDataFormat {
    QUOB_DATA_V,  // "v %f %f %f"
    QUOB_DATA_VT, // "vt %f %f"
    QUOB_DATA_VN  // "vn %f %f %f"
};

enum ObjFaceFormat {
    QUOB_FACE_P,   // "f %i %i %i"
    QUOB_FACE_PT,  // "f %i/%i %i/%i %i/%i"
    QUOB_FACE_PN,  // "f %i//%i %i//%i %i//%i"
    QUOB_FACE_PTN  // "f %i/%i/%i %i/%i/%i %i/%i/%i"
};

// The face format of a block that has read texture coordinates, normals,
// both or neither so far, and the number of indices it reads.
ObjFaceFormat quobObjBlockFaceFormat(bool texcoords, bool normals);
int quobObjFaceIndices(ObjFaceFormat format);

// The sscanf format of each kind.
const char* quobObjDataFormat(ObjDataFormat format);
const char* quobObjFaceFormat(ObjFaceFormat format);

// Reads a data line into x, y and z in order; values not read are left as
// they were. Returns the number of values read.
int quobObjScanData(const char* line, ObjDataFormat format, Vec3* out);

// Reads the first three corners of a face line, corner k into idx[k] as
// (position, texture, normal); indices the format does not read, or that are
// not read, are left as they were. Returns the number of indices read (9, 6 or
// 3 when the whole format matched).
int quobObjScanFace(const char* line, ObjFaceFormat format, int idx[3][3]);

// The same through sscanf alone.
int quobObjScanDataSlow(const char* line, ObjDataFormat format, Vec3* out);
int quobObjScanFaceSlow(const char* line, ObjFaceFormat format, int idx[3][3]);
