// FFmpeg's error codes as text.
#pragma once
#include <string>

extern "C" {
#include <libavutil/error.h>
}

inline std::string avErrorText(int err)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, text, sizeof text);
    return text;
}
