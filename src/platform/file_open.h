// Opening a file for reading without waiting on it. A plain open of a FIFO or
// of a device waits until something writes to it; here anything that is not a
// regular file is refused at once, before a byte is read.
#pragma once
#include <cstdio>

enum QuobFileKind { QUOB_FILE_REGULAR, QUOB_FILE_DIRECTORY, QUOB_FILE_SPECIAL };

// Opens path for binary reading. Null when it cannot be opened (errno tells
// why, *kind is QUOB_FILE_REGULAR) or when it is a directory or another kind
// of file than a regular one (*kind tells which).
FILE* quobOpenRegularFile(const char* path, QuobFileKind* kind);
