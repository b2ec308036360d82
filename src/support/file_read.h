// Reading files without reporting: for readers that decide for themselves
// what a missing or unreadable file means (sync tracks, the tools), and under
// the reporting helpers of support/files.h. The standard library and the
// platform's opening of a file, no other part of the engine, so the tools
// link it alone.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// Why a file could not be read: a message naming the path ("error opening
// file: <path>", with the reason in brackets when the file exists; "error
// reading file: <path> (<reason>)"), and whether the file simply does not exist.
struct QuobFileError {
    int missing;
    char message[640];
};

// Opens the file for binary reading; null with *error filled when it is
// missing, a directory, not a regular file (a FIFO or a device: refused
// without waiting on it) or cannot be opened.
FILE* quobTryOpenFile(const char* path, QuobFileError* error);
// The open stream's size, rewound to its start; -1 with *error filled when it
// cannot be told or the size plus extra bytes would pass 2 GiB.
int32_t quobTryStreamSize(FILE* f, int32_t extra, const char* path, QuobFileError* error);
// Reads the whole file plus `extra` zero bytes into a malloc block; null with
// *error filled when the path is missing, a directory, unreadable or too large.
char* quobTryLoadFile(const char* path, int32_t extra, int32_t* size, QuobFileError* error);
// The same into a string; 0 with *error filled when the file cannot be read.
int quobTryLoadString(const char* path, std::string* bytes, QuobFileError* error);
