// Replacing a file's content so that a failure leaves the old content as it
// was: the bytes go to "TARGET.part" beside the file and take its name only
// when every one is written. A link is followed, so the file it points to is
// replaced and the link stays a link; a target that exists and is not a
// regular file (a device such as /dev/stdout, a FIFO) has nothing to keep and
// is written straight. The new file keeps the mode and owner of the one it
// replaces and reaches the disk before it takes the name (a save replaces the
// file: a hard link to the old one keeps the old content). The standard
// library and the platform's replacing of a file, so the tools link it alone.
#pragma once
#include <string>

struct QuobReplacement {
    std::string target;  // the file whose content is replaced
    std::string part;    // where the bytes go first; the target when written straight
    std::string modeOf = "";  // the file whose mode and owner the new one takes; empty: the target's
};

// Where the bytes for path go.
QuobReplacement quobPlanReplacement(const std::string& path);
// Writes bytes to the part; 0, or the errno value of what failed (nothing of
// a part file is left then). A folder in the target's place is EISDIR.
int quobWriteReplacement(const QuobReplacement& r, const std::string& bytes);
// Gives the part its target's name; 0, or the errno value.
int quobCommitReplacement(const QuobReplacement& r);
// Removes a part that is not to be committed.
void quobDropReplacement(const QuobReplacement& r);
// All three for one file: 0, or the errno value (the old file untouched).
// modeOf as in QuobReplacement.
int quobReplaceFile(const std::string& path, const std::string& bytes, const std::string& modeOf = "");
