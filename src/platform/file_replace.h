// Putting a finished file in another's place, as careful writers do: the new
// file takes the old one's mode and owner, reaches the disk before it takes
// the name, and the rename reaches the disk after it.
#pragma once

// Gives part the name target, replacing the file there. When modeOf names an
// existing file, part first takes its mode and owner (the owner only where
// the process may set it). 0, or the errno value of what failed; part is left
// where it was when the rename fails.
int quobRenameOver(const char* part, const char* target, const char* modeOf);
