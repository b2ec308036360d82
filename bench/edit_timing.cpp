/*
 * Times the editor's actions on one text and collects the figures in a BenchText. benchTimeText
 * writes the text to a file, times the parse that serves as the floor, opens the file in fresh
 * views and runs the edits on the last of them. Each accepted edit is undone within its round, so
 * later rounds and actions start from the same document. The busiest track is chosen before the
 * edits, because they and the final save need its name.
 */
#include "edit_timing.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "bench_clock.h"
#include "support/file_write.h"
#include "sync/cues.h"

// The rounds of an action stop once they took this long in all.
static const double BUDGET_MS = 3000.0;
// Where the pasted block is copied from and put, 64 rows of 8 tracks.
enum { COPY_ROW = 2048, PASTE_ROW = 4096, BLOCK_ROWS = 64, BLOCK_TRACKS = 8 };

// Sorts its own copy, so the caller's order stays. The list must not be empty; an even count gives
// the upper middle, the third smallest of 4.
static double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The budget is checked only between rounds, so the last one may overrun it: with 5 rounds of 1400
// ms and a budget of 3000, the third still starts at 2800 and the total ends at 4200.
double benchMedianMs(int rounds, double budgetMs, const std::function<void()>& run)
{
    std::vector<double> times;
    double total = 0;
    while ((int)times.size() < rounds && (times.empty() || total < budgetMs)) {
        BenchClock start = benchNow();
        run();
        times.push_back(benchSince(start).wallMs);
        total += times.back();
    }
    return median(times);
}

// The track with the most keys of its own that no cue writes, and its column.
static int busiestColumn(const EditorView& v, BenchText* out)
{
    const SyncDocument& doc = v.session.doc;
    for (const SyncDocTrack& t : doc.tracks) {
        auto writes = [&](const SyncDocCue& c) { return c.track == t.name; };
        // The strict comparison keeps the first of equal tracks and passes over a track without
        // keys.
        if (std::none_of(doc.cues.begin(), doc.cues.end(), writes) && t.keys.size() > out->busiestKeys) {
            out->busiest = t.name;
            out->busiestKeys = t.keys.size();
        }
    }
    // The result indexes the view's columns, not the document's tracks, so the name is looked up
    // again.
    for (size_t c = 0; c < v.columns.size(); c++)
        if (v.columns[c].name == out->busiest)
            return (int)c;
    return -1;
}

// The track must exist and have at least one key, as neither is checked here.
static TrackKey middleKey(const SyncDocument& doc, const std::string& track)
{
    const std::vector<SyncDocKey>& keys = doc.tracks[sync_doc_find_track(doc, track)].keys;
    return keys[keys.size() / 2].key;
}

// The first of BLOCK_TRACKS columns side by side that no cue writes; -1 when
// there are none.
static int blockColumn(const EditorView& v)
{
    auto free = [](const std::vector<std::pair<int, int>>& rows) { return rows.empty(); };
    // Counts whole blocks only: with 31 columns the last start tried is 23.
    for (size_t c = 0; c + BLOCK_TRACKS <= v.columns.size(); c++)
        if (std::all_of(v.cueRows.begin() + c, v.cueRows.begin() + c + BLOCK_TRACKS, free))
            return (int)c;
    return -1;
}

static void place(EditorView* v, int row, int column)
{
    v->selecting = false;
    v->row = row;
    v->column = column;
}

// An edit and its undo, each the median of its rounds; negative when the
// editor refused the edit.
static void timeEdit(EditorView* v, BenchText* out, const std::string& name, int rounds,
                     const std::function<void()>& edit)
{
    std::vector<double> edits, undos;
    double total = 0;
    bool done = true;
    while (done && (int)edits.size() < rounds && (edits.empty() || total < BUDGET_MS)) {
        // The undo stack's growth is what tells an accepted edit from a refused one.
        size_t steps = v->session.undo.size();
        BenchClock start = benchNow();
        edit();
        edits.push_back(benchSince(start).wallMs);
        done = v->session.undo.size() > steps;
        start = benchNow();
        // Undoing a refused edit would take back some earlier step instead.
        if (done)
            editorUndo(v);
        undos.push_back(benchSince(start).wallMs);
        total += edits.back() + undos.back();
    }
    if (!done)
        fprintf(stderr, "editor_bench: %s: %s refused: %s\n", out->name.c_str(), name.c_str(), v->message.c_str());
    // One refusal makes both figures negative, even when earlier rounds went through.
    out->figures.push_back(BenchFigure{name, done ? median(edits) : -1, true});
    out->figures.push_back(BenchFigure{"undo " + name, done ? median(undos) : -1, true});
}

static void timeEdits(EditorView* v, BenchText* out, int rounds)
{
    // busiestColumn also stores the track's name in out, which the next line reads.
    int busiest = busiestColumn(*v, out), block = blockColumn(*v);
    TrackKey middle = middleKey(v->session.doc, out->busiest);
    std::string value = sync_format_value(middle.value + 1.5f);  // another value than the key's
    // Each edit places the cursor anew, so a round does not depend on where the last action or
    // undo left it.
    timeEdit(v, out, "set a key", rounds, [&] {
        place(v, middle.row, busiest);
        v->typed = value;
        editorEnter(v);
    });
    timeEdit(v, out, "delete a key", rounds, [&] {
        place(v, middle.row, busiest);
        editorDelete(v);
    });
    timeEdit(v, out, "Insert Row at the top", rounds, [&] {
        place(v, 0, busiest);
        editorInsertRow(v);
    });
    // Selects rows 2048 to 2111 over 8 columns, both corners included. The copy has to come before
    // the paste below, which puts down what it took.
    place(v, COPY_ROW, block);
    editorMoveTo(v, COPY_ROW + BLOCK_ROWS - 1, block + BLOCK_TRACKS - 1, true);
    out->figures.push_back(BenchFigure{"copy 64 rows x 8 tracks", benchMedianMs(rounds, BUDGET_MS, [&] { editorCopy(v); }), false});
    timeEdit(v, out, "paste 64 rows x 8 tracks", rounds, [&] {
        place(v, PASTE_ROW, block);
        editorPaste(v);
    });
}

bool benchTimeText(const std::string& name, const std::string& text, const std::string& folder, int rounds,
                   BenchText* out)
{
    std::string path = folder + "/" + name, error;
    if (int problem = quobReplaceFile(path, text))
        return fprintf(stderr, "editor_bench: cannot write %s: error %d\n", path.c_str(), problem), false;
    out->name = name;
    out->bytes = text.size();
    out->floorMs = benchMedianMs(rounds, BUDGET_MS, [&] {
        std::vector<SyncTextTrack> tracks;
        sync_parse_cued_text(text, name, &tracks, &error);
    });
    std::vector<std::unique_ptr<EditorView>> opened;  // each kept: freeing one is no part of opening
    double open = benchMedianMs(rounds, BUDGET_MS, [&] {
        opened.push_back(std::make_unique<EditorView>());
        editorOpen(opened.back().get(), path);
    });
    // The edits run on the view opened last; the others only stay alive until the return.
    EditorView& v = *opened.back();
    if (!v.loadProblem.empty())
        return fprintf(stderr, "editor_bench: %s\n", v.loadProblem.c_str()), false;
    out->figures.push_back(BenchFigure{"open", open, false});
    out->lines = v.session.doc.lines.size();
    // Adds to the count already in out, so the caller has to pass a fresh BenchText.
    for (const SyncTextTrack& t : editorExpanded(v))
        out->keys += t.keys.size();
    timeEdits(&v, out, rounds);
    out->figures.push_back(BenchFigure{"the unsaved mark, a frame",
                                       benchMedianMs(rounds, BUDGET_MS, [&] { editDirty(v.session); }), false});
    std::string why;
    // The timed edits were undone, so this makes a change for the save to write. It goes straight
    // to the session, hence the refresh of the view after it.
    editSetValue(&v.session, out->busiest, 0, 0.25f, &why);
    editorRefresh(&v);
    // A single round, since a second would find the change already saved.
    out->figures.push_back(BenchFigure{"save", benchMedianMs(1, BUDGET_MS, [&] { editorSave(&v); }), false});
    return true;
}
