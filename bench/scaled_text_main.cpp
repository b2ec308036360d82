// scaled_text: writes a larger track text made from a real one, its cues
// written out first (bench/scaled_text.h), for the editor's benchmark.
//
//     scaled_text FACTOR ROWS IN OUT
//
// `scaled_text 16 7649 data/choreography.txt big.txt` gives the text of 16
// times the expanded choreography's keys that editor_bench measures (the
// busiest track full, a key on each of the show's 7649 rows);
// `scaled_text 1070 1048576 ...` a text of about 100 MB.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scaled_text.h"
#include "support/file_read.h"
#include "support/file_write.h"
#include "sync/cues.h"

int main(int argc, char** argv)
{
    if (argc != 5 || atoll(argv[1]) < 1 || atoi(argv[2]) < 1) {
        fprintf(stderr, "usage: scaled_text FACTOR ROWS IN OUT\n");
        return 2;
    }
    std::string text, error;
    QuobFileError fileError;
    std::vector<SyncTextTrack> tracks;
    if (!quobTryLoadString(argv[3], &text, &fileError))
        error = fileError.message;
    else
        sync_parse_cued_text(text, argv[3], &tracks, &error);
    if (!error.empty()) {
        fprintf(stderr, "scaled_text: %s\n", error.c_str());
        return 1;
    }
    std::string out = sync_format_text(benchScaledTracks(tracks, atoll(argv[1]), atoi(argv[2])));
    if (int problem = quobReplaceFile(argv[4], out)) {
        fprintf(stderr, "scaled_text: cannot write %s: %s\n", argv[4], strerror(problem));
        return 1;
    }
    printf("%s: %zu bytes\n", argv[4], out.size());
    return 0;
}
