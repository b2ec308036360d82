/*
 * Cuts a sized buffer into lines with memchr; quobObjNextLine adds a terminated copy on top of
 * quobObjNextSpan, and both advance the same read position.
 */
#include "geometry/obj_lines.h"

#include <cstring>

#include "common/report.h"

int quobObjNextSpan(ObjLines* lines, const char** start, int32_t* length)
{
    *length = 0;
    if (lines->pos >= lines->size)
        return 0;
    *start = lines->data + lines->pos;
    int32_t left = lines->size - lines->pos;
    const char* end = (const char*)memchr(*start, '\n', (size_t)left);
    int32_t n = end ? (int32_t)(end - *start) : left;
    lines->lineNumber++;
    if (n > QUOB_OBJ_LINE_MAX)
        quobFatalf("OBJ line too long! %s line %d has more than %d characters", lines->path, lines->lineNumber,
                   (int)QUOB_OBJ_LINE_MAX);
    if (!end)
        return 0;
    // Steps past the line feed too: a two-character line at pos 0 moves pos to 3.
    lines->pos += n + 1;
    *length = n <= QUOB_OBJ_LINE_MAX ? n : 0;
    return 1;
}

int quobObjNextLine(ObjLines* lines, char* line)
{
    const char* start = nullptr;
    int32_t length;
    int more = quobObjNextSpan(lines, &start, &length);
    if (length > 0)
        memcpy(line, start, (size_t)length);
    // With no complete line left, length is 0, so the caller still gets a valid empty string.
    line[length] = 0;
    return more;
}
