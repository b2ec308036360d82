// The editor's actions on one text, timed as the editor runs them: the view's
// actions with the refresh after each, on a copy of the text in a folder.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "editor.h"

struct BenchFigure {
    std::string name;
    double ms;     // the median; negative when the action was refused
    bool edit;     // an edit: held to a multiple of the floor
};

struct BenchText {
    std::string name;
    size_t bytes = 0, lines = 0, keys = 0;  // keys with every cue written out
    std::string busiest;                    // the track with the most keys of its own, no cue on it
    size_t busiestKeys = 0;
    double floorMs = 0;                     // one parse and expansion of the text
    std::vector<BenchFigure> figures;
};

// Times open, set a key, delete a key, Insert Row at the top of the busiest
// track, copy and paste of 64 rows by 8 tracks, the undo of each edit, the
// unsaved mark a frame reads, and save; rounds at most (fewer for slow
// actions). The text goes to folder/name. false, said on stderr, when the
// text does not open.
bool benchTimeText(const std::string& name, const std::string& text, const std::string& folder, int rounds,
                   BenchText* out);
// The median of the time of run, called up to rounds times while they take
// less than budgetMs in all (at least once).
double benchMedianMs(int rounds, double budgetMs, const std::function<void()>& run);
