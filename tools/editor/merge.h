// Three texts merged line by line: the text two versions started from (the
// base), and the two versions. Where only one side changed lines of the base,
// its change is taken; where both made the same change, it is taken once;
// where their changes overlap otherwise, or both put different lines at the
// same place, the merge is refused.
#pragma once
#include <string>

// The most lines either side may have changed (inserted plus removed, after
// the lines that open and close all three alike): past it the merge is
// refused rather than searched for.
enum { EDIT_MERGE_MAX_CHANGES = 2000 };

struct EditMerge {
    bool merged;       // false: the changes overlap (or are too many)
    std::string text;  // the merged text
    int line;          // when refused: the first line of the base (1-based) where the two sides
                       // meet, 0 when there were too many changes to compare
};

// Lines end at line feeds; a text without a final one differs from the same
// text with it in its last line.
EditMerge editMerge(const std::string& base, const std::string& mine, const std::string& theirs);
