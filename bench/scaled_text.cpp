/*
 * Resamples each track at evenly spaced rows of a new length, reading values from the source curve
 * and copying the interpolation of the source key in force there.
 */
#include "scaled_text.h"

#include <algorithm>

#include "sync/cues.h"
#include "sync/music.h"

static SyncTextTrack scaled(const SyncTextTrack& track, long long factor, int rows)
{
    SyncTextTrack out = {track.name, {}, 0};
    long long count = std::min(factor * (long long)track.keys.size(), (long long)rows);
    double stretch = (QUOB_SHOW_END_ROW + 1.0) / rows;
    size_t after = 0;  // the first key past the source row: the one before it sets the interpolation
    for (long long j = 0; j < count; j++) {
        // With 6 keys over 7649 rows, j = 1 lands on 7649 / 6 = row 1274; since count is at most
        // rows, no two keys share a row.
        int row = (int)(j * rows / count);
        double source = row * stretch;
        while (after < track.keys.size() && track.keys[after].row <= source)
            after++;
        int interpolation = after ? track.keys[after - 1].interpolation : SYNC_HOLD;
        out.keys.push_back(TrackKey{row, sync_text_value(track, source), interpolation});
    }
    return out;
}

std::vector<SyncTextTrack> benchScaledTracks(const std::vector<SyncTextTrack>& tracks, long long factor, int rows)
{
    std::vector<SyncTextTrack> out;
    for (const SyncTextTrack& t : tracks)
        out.push_back(scaled(t, factor, rows));
    return out;
}
