#include "sync/track.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "support/check.h"

// Keys are searched by the whole row only; the interpolation between the key
// found and the next one uses the fractional row, so a curve moves smoothly
// within a row.

static double sync_interpolate(int type, double t)
{
    switch (type) {
    case SYNC_HOLD: return 0.0;
    case SYNC_LERP: return t;
    case SYNC_EASE: return t * t * (3.0 - 2.0 * t);
    case SYNC_SQUARE: return pow(t, 2.0);
    default: return 0.0;
    }
}

// floor(x) held in the int range; NaN gives INT_MIN. Rows far outside the
// range search from its ends, and values beyond it read as its ends.
static int sync_floor_int(double x)
{
    double whole = floor(x);
    if (!(whole > (double)INT_MIN))
        return INT_MIN;
    return whole < (double)INT_MAX ? (int)whole : INT_MAX;
}

float sync_value(const SyncTrack* t, double row)
{
    if (t->keyCount == 0)
        return 0.0f;
    // Before the first key, judged on the fractional row: a row far below the
    // int range, held at INT_MIN, must not meet a first key there.
    if (row < t->keyList[0].row)
        return t->keyList[0].value;
    int i = sync_key_index(t, sync_floor_int(row));
    if (i < 0) {
        i = -i - 2;
        if (i < 0)
            return t->keyList[0].value;
    }
    if (i > t->keyCount - 2)
        return t->keyList[t->keyCount - 1].value;
    const TrackKey& k = t->keyList[i];
    const TrackKey& k1 = t->keyList[i + 1];
    if (k.interpolation == SYNC_HOLD)
        return k.value;
    // Keys may sit anywhere in the int range: their distance needs 64 bits.
    double x = (row - k.row) / (double)((int64_t)k1.row - k.row);
    return (float)(k.value + sync_interpolate(k.interpolation, x) * ((double)k1.value - k.value));
}

float quobTrackValue(const SyncTrack* t, double row)
{
    return t ? sync_value(t, row) : 0.0f;
}

int quobTrackInt(const SyncTrack* t, double row)
{
    return sync_floor_int((double)quobTrackValue(t, row));
}

// A binary search over the keys' rows, which strictly increase. Keys before lo
// have smaller rows than the one searched for and keys from hi on have larger
// ones; the midpoint always lies below hi, so every step shrinks the range.
// When the row is not found, lo is where a key for it would be inserted, and
// the result -(lo + 1) is negative even for position 0: sync_value turns it
// into the index of the key before the row with -i - 2.
int sync_key_index(const SyncTrack* t, int row)
{
    int lo = 0;
    int hi = t->keyCount;
    while (lo < hi) {
        int mi = (lo + hi) / 2;
        QUOB_ASSERT(mi != hi);
        if (t->keyList[mi].row < row)
            lo = mi + 1;
        else if (t->keyList[mi].row > row)
            hi = mi;
        else
            return mi;
    }
    return -(lo + 1);
}
