// The line reader of the OBJ loader: lines of a file buffer that has no
// terminator, never read past its size.
#pragma once
#include <cstdint>

enum {
    QUOB_OBJ_LINE_MAX = 998,   // longest line accepted, line feed not counted
    QUOB_OBJ_LINE_BUFFER = 1024
};

struct ObjLines {
    const char* data;
    int32_t size;
    int32_t pos;    // read position
    int lineNumber; // 1-based number of the line returned last
    const char* path; // for the reports
};

// Copies the next line, without its line feed, into line (QUOB_OBJ_LINE_BUFFER
// bytes) as a C string. Returns 0 when no complete line is left: a last line
// without a line feed is never returned. A line longer than QUOB_OBJ_LINE_MAX is
// the fatal "OBJ line too long!", followed by the path and line number; if the
// report returns, the line comes back empty.
int quobObjNextLine(ObjLines* lines, char* line);
// The same without the copy: the next line's first character and length (0
// for a line that is too long), in the file buffer.
int quobObjNextSpan(ObjLines* lines, const char** start, int32_t* length);
