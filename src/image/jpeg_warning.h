// Which of libjpeg's messages mean corrupt data, shared by the engine's
// decoder and the tools' picture reader.
#pragma once
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

// Whether libjpeg's message at this level is a warning about corrupt data
// ("Premature end of JPEG file", "Corrupt JPEG data: ..."): the picture would
// be partly made up, and a few bytes claiming millions of pixels would be
// decoded in full, so such a warning fails the read. The two harmless format
// notes do not.
inline bool quobJpegWarningIsCorrupt(j_common_ptr cinfo, int level)
{
    int code = cinfo->err->msg_code;
    return level < 0 && code != JWRN_JFIF_MAJOR && code != JWRN_ADOBE_XFORM;
}
