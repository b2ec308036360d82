/*
 * Encodes a whole PCM buffer to MP3. Audio goes to the encoder in chunks and on to a temporary
 * file, then the encoder is flushed and the info frame rewritten. The file takes its final name
 * only after encoding and closing have both succeeded.
 */
#include "mp3.h"

#include <lame/lame.h>

#include <cstdio>
#include <vector>

#include "timing.h"

enum { CHUNK_FRAMES = 8192 };

static lame_t openEncoder()
{
    lame_t lame = lame_init();
    if (!lame)
        return nullptr;
    lame_set_in_samplerate(lame, MUSIC_RATE);
    lame_set_out_samplerate(lame, MUSIC_RATE);
    lame_set_num_channels(lame, 2);
    lame_set_mode(lame, JOINT_STEREO);
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, 192);
    lame_set_quality(lame, 2);
    lame_set_bWriteVbrTag(lame, 1);
    // No automatic tags, so that nothing precedes the info frame, which encode() overwrites at
    // offset 0.
    lame_set_write_id3tag_automatic(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return nullptr;
    }
    return lame;
}

static bool encode(lame_t lame, FILE* file, const float* pcm, long frames)
{
    // LAME's worst case for one chunk is 1.25 bytes a sample plus 7200, here 17440 bytes.
    std::vector<unsigned char> buffer(CHUNK_FRAMES * 5 / 4 + 7200);
    for (long at = 0; at < frames; at += CHUNK_FRAMES) {
        int count = (int)(frames - at < (long)CHUNK_FRAMES ? frames - at : (long)CHUNK_FRAMES);
        int bytes = lame_encode_buffer_interleaved_ieee_float(lame, pcm + 2 * at, count, buffer.data(), (int)buffer.size());
        if (bytes < 0 || fwrite(buffer.data(), 1, bytes, file) != (size_t)bytes)
            return false;
    }
    int bytes = lame_encode_flush(lame, buffer.data(), (int)buffer.size());
    if (bytes < 0 || fwrite(buffer.data(), 1, bytes, file) != (size_t)bytes)
        return false;
    // The info frame, now that the length is known, over the placeholder that
    // LAME left at the start.
    unsigned char tag[2880];
    // LAME returns the size it needs when the buffer is too small, hence the upper bound.
    size_t tagBytes = lame_get_lametag_frame(lame, tag, sizeof(tag));
    return tagBytes > 0 && tagBytes <= sizeof(tag) && fseek(file, 0, SEEK_SET) == 0 && fwrite(tag, 1, tagBytes, file) == tagBytes;
}

bool musicWriteMp3(const char* path, const float* pcm, long frames, std::string* error)
{
    std::string temporary = std::string(path) + ".part";
    lame_t lame = openEncoder();
    if (!lame) {
        *error = "cannot set up the MP3 encoder";
        return false;
    }
    FILE* file = fopen(temporary.c_str(), "wb");
    bool ok = file && encode(lame, file, pcm, frames);
    lame_close(lame);
    // Closing writes out buffered data and can still fail, on a full disk for instance, so it must
    // come before the rename.
    if (file && fclose(file) != 0)
        ok = false;
    if (ok && std::rename(temporary.c_str(), path) != 0)
        ok = false;
    if (!ok) {
        std::remove(temporary.c_str());
        *error = std::string("cannot write ") + path;
    }
    return ok;
}
