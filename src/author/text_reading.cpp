/*
 * Reads the choreography text, on the caller's thread or a detached one, and lays its keys out in
 * arrays a device can take over. The reading is shared: the caller and the thread each hold a
 * reference, and the last to let go frees it with the arrays not taken.
 */
#include "author/text_reading.h"

#include <cstdlib>
#include <cstring>
#include <thread>

#include "sync/data.h"

// Each track's keys into an array of their own, and the reading's vectors
// freed: both on the reading's thread.
static void quobPrepareTracks(QuobTextReading* r)
{
    for (std::vector<TrackKey>& keys : r->load.keys) {
        // At least one element is asked for, since malloc of 0 may return null, and null means
        // here that the device's track is left alone. A track without keys is thus still handed
        // over, with count 0.
        TrackKey* array = (TrackKey*)malloc(sizeof(TrackKey) * (keys.empty() ? 1 : keys.size()));
        if (array && !keys.empty())
            memcpy(array, keys.data(), sizeof(TrackKey) * keys.size());
        r->tracks.push_back(array);
        r->counts.push_back(array ? (int)keys.size() : 0);
        // Swapping with a temporary frees the memory, which clear would keep.
        std::vector<TrackKey>().swap(keys);
    }
}

static void quobReadTextNow(QuobTextReading* r, const std::string& path, const std::vector<std::string>& names)
{
    r->failed = sync_read_text(path.c_str(), names, &r->load, &r->problem);
    if (!r->failed)
        quobPrepareTracks(r);
    r->done = true;
}

static void quobFreeReading(QuobTextReading* r)
{
    for (TrackKey* array : r->tracks)
        free(array);
    delete r;
}

void quobTakeReading(QuobTextReading* r, SyncDevice* device)
{
    // Tracks are matched by position, so the names read must be in the order of the device's list.
    for (int i = 0; i < device->trackCount && i < (int)r->tracks.size(); i++) {
        if (!r->tracks[i])
            continue;
        sync_adopt_keys(device->trackList[i], r->tracks[i], r->counts[i]);
        r->tracks[i] = nullptr;
    }
}

std::shared_ptr<QuobTextReading> quobReadText(const std::string& path, const std::vector<std::string>& names,
                                              int beside)
{
    std::shared_ptr<QuobTextReading> r(new QuobTextReading, quobFreeReading);
    if (!beside)
        quobReadTextNow(r.get(), path, names);
    else
        std::thread([r, path, names] { quobReadTextNow(r.get(), path, names); }).detach();
    return r;
}
