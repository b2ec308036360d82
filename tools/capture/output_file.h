// The file a capture or a join writes. Its bytes go to its name plus ".part",
// which takes the name only once complete, so that no unfinished file ever
// passes for a finished one. The part is held by one run at a time (a lock on
// the open file, which dies with the process): a second run for the same
// file is refused, and a part left by a run that was killed is started
// afresh. A part not yet let go is removed when the process ends, whichever
// way it ends (a fatal error's exit too).
#pragma once
#include <string>

#include "media_out.h"

struct CaptureOutput {
    std::string path;  // the finished file's name; through a link, the file it points to
    std::string part;
    int fd;  // the part, open and locked; -1 when none is held
};

// Checks that the name can take the finished file (it is no folder, device or
// FIFO) and takes its part, empty, for writing. Returns 0, or the exit status
// with the reason in *error: 2 when the name cannot be written, 1 while
// another run holds the part.
int captureOutputOpen(CaptureOutput* o, const std::string& path, std::string* error);
// Gives the complete part its name, replacing any file of that name, and lets
// it go.
bool captureOutputCommit(CaptureOutput* o, std::string* error);
// Lets the part go: kept as it is (what an interrupted capture did) or removed.
void captureOutputRelease(CaptureOutput* o, bool keep);

// Takes the part of the file named by format.path and starts writing the media
// into it. Returns 0, or the exit status once the reason is said on stderr
// and no part is left: 2 for a name that cannot be written, 1 for anything
// else.
int captureStartFile(CaptureOutput* o, MediaOut* media, MediaFormat format, const AVCodecParameters* copyVideo);
