// The show's sources watched while it runs: the choreography in its text form
// and the shader pairs. A source that changed on disk is read again and takes
// effect at once; a broken one is reported, on stderr and in the problem list,
// and the last good version keeps running.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "author/text_reading.h"
#include "support/watch.h"
#include "demo/shaders.h"
#include "sync/data.h"

struct QuobShaderSource {
    ShaderProgram* program;
    const char* name;
    QuobWatchedFile vs, fs;
    std::string vsText, fsText;  // what the running program was built from
    std::string problem;
};

struct QuobSources {
    SyncDevice* device;
    QuobWatchedFile tracks;
    std::string tracksProblem;
    std::vector<std::string> tracksNotes;  // tracks of the text that nothing reads
    std::vector<QuobShaderSource> shaders;
    std::vector<std::string> rebuilt;  // the shaders the last poll rebuilt
    int followingEditor = 0;  // the text is not read again meanwhile
    int rereadTracks = 0;     // the link ended: the text is read again, changed or not
    int readBeside = 0;       // the text is read on a thread of its own; a later poll takes the tracks
    std::shared_ptr<QuobTextReading> reading;  // the text being read, until a poll takes it
    int readAgain = 0;        // the text changed since the reading began: read it again after
    int changed = 0;          // the last poll found a source changed on disk, or took the text's tracks
};

// The name of the choreography's text in a folder of sources.
#define QUOB_CHOREOGRAPHY_FILE "choreography.txt"

// Watches folder/choreography.txt for the device's tracks (unless the device
// is null) and, for each row of the table, the files of the folder named like
// the row's two files; sources the folder does not hold now are left alone.
// The texts the running programs were built from are read from the rows'
// paths.
void quobSourcesWatch(QuobSources* s, const std::string& folder, SyncDevice* device, const DemoShaderFiles* table,
                      int count);
// Reads again whatever changed since the last call (on the first call, every
// source that differs from what runs). Returns the number of sources that
// took effect; the names of the shaders among them are in rebuilt. With
// readBeside set, a changed text is read on a thread of its own, and the
// first poll after the reading is done takes its tracks (never the poll that
// began it); a text that changes meanwhile is read again after it.
int quobSourcesPoll(QuobSources* s);
// While the show is linked to the timeline editor, the tracks come from the
// editor: the choreography's text is not read again (a save there would apply
// its keys a second time), and that is said once when it begins. Shaders are
// still watched. When the link ends, the tracks go back to the saved text
// (not to an editor's unsaved keys): it is read again at the next poll, and
// that is said. A reading of the text under way when the link begins is
// let go.
void quobSourcesFollowEditor(QuobSources* s, int follow);
// The problems standing now, then the notes, one text each.
std::vector<std::string> quobSourcesProblems(const QuobSources* s);
