#include "geometry/obj_lines.h"

#include <cstring>

#include "shell/report.h"

int quobObjNextLine(ObjLines* lines, char* line)
{
    line[0] = 0;
    if (lines->pos >= lines->size)
        return 0;
    const char* start = lines->data + lines->pos;
    int32_t left = lines->size - lines->pos;
    const char* end = (const char*)memchr(start, '\n', (size_t)left);
    int32_t length = end ? (int32_t)(end - start) : left;
    lines->lineNumber++;
    if (length > QUOB_OBJ_LINE_MAX)
        quobFatalf("OBJ line too long! %s line %d has more than %d characters", lines->path, lines->lineNumber,
                   (int)QUOB_OBJ_LINE_MAX);
    if (!end)
        return 0;
    if (length <= QUOB_OBJ_LINE_MAX) {
        memcpy(line, start, (size_t)length);
        line[length] = 0;
    }
    lines->pos += length + 1;
    return 1;
}
