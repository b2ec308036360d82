/*
 * Runs the song through sequencing, mixing and mastering in that order, and stops before touching
 * the render if sequencing fails.
 */
#include "song.h"

#include "mixer.h"
#include "sequence.h"
#include "timing.h"

bool musicRenderStructure(const SongStructure& song, SongRender* render, std::string* error)
{
    std::vector<NoteEvent> events;
    if (!musicSequence(song, &events, error))
        return false;
    long frames = (long)MUSIC_FILE_ROWS * MUSIC_ROW_SAMPLES;
    // Two floats per frame for interleaved stereo, covering the whole file and not just the rows
    // up to endRow.
    render->pcm.assign(2 * frames, 0.0f);
    render->notes = (int)events.size();
    render->stolen = musicRenderSong(events, musicChokeRows(song), MUSIC_FILE_ROWS, render->pcm.data());
    render->master = musicMaster(render->pcm.data(), frames, song.endRow, MUSIC_TARGET_LUFS, MUSIC_CEILING_DB);
    return true;
}
