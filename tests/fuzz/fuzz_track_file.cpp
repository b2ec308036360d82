// Sync-track files: the reader of a file's bytes, and the evaluation at,
// between and far outside the keys of every file it accepts.
#include <climits>
#include <cmath>
#include <cstdlib>

#include "fuzz_support.h"
#include "sync/data.h"
#include "sync/track.h"

// Reads the input as a track's keys, checks their order and lookup, then evaluates the track
// around each key and at extreme rows. Before the first key the result must be that key's value or
// NaN, which compares unequal even to itself.
static void evaluate(const SyncTrack* t, double row)
{
    float value = quobTrackValue(t, row);
    quobTrackInt(t, row);
    if (t->keyCount > 0 && !std::isnan(row) && row < t->keyList[0].row)
        FUZZ_CHECK(value == t->keyList[0].value || std::isnan(value));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (fuzzQuietReports(), true);
    (void)quiet;
    SyncTrack t = {(char*)"fuzz", nullptr, 0};
    sync_read_keys(&t, data, (long)size, "fuzz.track");
    for (int i = 0; i < t.keyCount; i++) {
        const TrackKey& k = t.keyList[i];
        FUZZ_CHECK(k.interpolation >= SYNC_HOLD && k.interpolation <= SYNC_SQUARE);
        // Rows rise strictly, so no two keys share one and looking up a key's row must give its
        // own index.
        FUZZ_CHECK(i == 0 || k.row > t.keyList[i - 1].row);
        FUZZ_CHECK(sync_key_index(&t, k.row) == i);
        for (double offset : {-1.5, -0.25, 0.0, 0.5, 0.999})
            evaluate(&t, (double)k.row + offset);
    }
    // -2147483649 lies one below INT_MIN and 2147483648.5 lies 1.5 above INT_MAX.
    for (double row : {-1e300, -2147483649.0, (double)INT_MIN, 0.0, (double)INT_MAX, 2147483648.5, 1e300,
                       (double)NAN, (double)INFINITY, -(double)INFINITY})
        evaluate(&t, row);
    free(t.keyList);
    return 0;
}
