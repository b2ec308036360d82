// quob_content FAMILY DIR: writes one family of the show's data files into DIR.
// FAMILY "all" writes every family.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "generators.h"

// Ties a command-line name to the function that writes its files. A new row in the table is enough
// for both its own name and "all".
struct Family {
    const char* name;
    bool (*make)(const std::string& dir);
};

static const Family FAMILIES[] = {
    {"landscape", makeLandscapePictures}, {"sprites", makeSprites}, {"overlays", makeOverlays},
    {"titles", makeTitles},               {"finger", makeFinger},   {"thinker", makeThinker},
};

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: quob_content FAMILY|all DIR\n");
        return 2;
    }
    std::string dir = argv[2];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    // "all" counts as known from the start; any other word must match a row first.
    bool all = std::strcmp(argv[1], "all") == 0, known = all;
    for (const Family& family : FAMILIES) {
        if (!all && std::strcmp(argv[1], family.name) != 0)
            continue;
        known = true;
        // The first failure ends the run, so later families are not written, while files already
        // made stay.
        if (!family.make(dir))
            return 1;
    }
    // Only a name that matched nothing gets here, and it exits with 2 like a wrong argument count.
    if (!known) {
        std::fprintf(stderr, "unknown family %s\n", argv[1]);
        return 2;
    }
    return 0;
}
