// Whole-file reading for the loaders. Paths are relative to the program's folder.
//
// A file that cannot be opened is reported as "error opening file: <path>",
// followed by the reason in brackets when the file exists ("is a directory",
// "Permission denied"); a file that cannot be read whole (larger than 2 GiB, or
// a read that fails) as "error reading file: <path> (<reason>)". When the
// developer switch lets a report return, quobLoadFile and quobOpenFile give
// null and quobFileSize gives 0.
#pragma once
#include <cstdint>
#include <cstdio>

#include "support/file_read.h"

// The whole file in a heap buffer of exactly its size, without a terminator.
// The caller releases it with free().
void* quobLoadFile(const char* path);
// The same, also giving the size of the bytes read (0 when the file cannot be
// opened), so that a reader never depends on a second look at a file that may
// have changed in between.
void* quobLoadFileSized(const char* path, int32_t* size);
// The whole file as text: its bytes plus a terminating NUL, in one heap block
// the caller releases with free(). Read once, so a file that changes on disk
// meanwhile still gives a consistent text.
char* quobLoadTextFile(const char* path);
FILE* quobOpenFile(const char* path);
int32_t quobFileSize(const char* path);
