// The timeline editor's speed, headless on this machine.
//
// The edits, on a text (by default the show's choreography), on its expansion
// (every cue written out as plain keys, as `quob-tracks expand` writes it) and
// on a text of 16 times the expansion's keys (bench/scaled_text.h: the
// busiest track full, a key on each of the show's 7649 rows): open, set a
// key, delete a key, Insert Row at the top of the busiest track, copy and
// paste of 64 rows by 8 tracks, the undo of each edit, the unsaved mark a
// frame reads, save, and the time from an edit to a linked show's tracks
// holding it; each beside its floor, one parse and expansion of the same
// text. The goals: open the text under 200 ms; every edit at most 3 times its floor; Insert Row on the
// expansion under 20 ms; every action on the 16x text under 100 ms (save
// waits for the disk and is only printed); growth from the expansion to the
// 16x text at most linear in the keys (the fitted exponent at most 1).
//
// The frame: the time to build and draw one at 1280x720 on this machine's
// OpenGL with all 31 tracks over a full screen of rows, the curve view and
// the waveform, against an empty ImGui frame and the goal of 16 ms (a
// display's rate); then at 1920x1080 against an empty frame of that size,
// with what the grid draws a cell (bench/editor_frame.h).
//
//     editor_bench [FILE [FRAMES]]   (FRAMES 200 by default; run from the build folder)
//     editor_bench --alone FILE      the edits on FILE alone, for a large text
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "edit_timing.h"
#include "editor_frame.h"
#include "link_ends.h"
#include "platform/sys.h"
#include "scaled_text.h"
#include "support/file_read.h"
#include "sync/cues.h"
#include "sync/music.h"
#include "window.h"

static const double GOAL_FRAME_MS = 16.0, GOAL_OPEN_MS = 200.0, GOAL_EDIT_FLOORS = 3.0, GOAL_INSERT_MS = 20.0,
                    GOAL_LARGE_MS = 100.0;
enum { SCALE = 16, ROUNDS = 5, LINK_EDITS = 20 };

static double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// ---------------------------------------------------------------- the frame

static int timeFrames(const std::string& path, int frames)
{
    static EditorView v;
    editorOpen(&v, path);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    EditorWindow w;
    if (!editorOpenWindow(&w, "editor_bench", 1280, 720))
        return fprintf(stderr, "editor_bench: no window: %s\n", SDL_GetError()), 1;
    musicStripOpen(&v.music, QUOB_EDITOR_STRUCTURE, QUOB_SOUNDTRACK);
    musicStripClose(&v.music);  // the waveform ready before timing
    v.columnWidth = 28;  // every track on screen
    v.selecting = true;  // three tracks in the curve view
    v.anchorColumn = 0;
    v.column = 2;
    std::vector<double> editor = frameTimes(&w, &v, frames), empty = frameTimes(&w, nullptr, frames);
    std::vector<double> sorted = editor;
    std::sort(sorted.begin(), sorted.end());
    printf("\neditor frame            %7.2f ms median, %.2f ms at the 99th percentile, %.2f ms worst, over %d frames\n",
           median(editor), sorted[sorted.size() * 99 / 100], sorted.back(), frames);
    printf("empty ImGui frame       %7.2f ms median (floor)\n", median(empty));
    printf("frame against the goal  %.2f ms of %.0f ms (ratio %.2f); against the floor, ratio %.2f\n",
           median(editor), GOAL_FRAME_MS, median(editor) / GOAL_FRAME_MS, median(editor) / median(empty));
    editorCloseWindow(&w);
    return benchEditorFrame(&v, 1920, 1080, frames);
}

// ---------------------------------------------------------------- the edits

// The time from an edit to the linked show's tracks holding it, on each
// text in turn: the linked editor takes the text as one edit first.
static void timeLink(std::vector<BenchText>* texts, const std::vector<std::string>& contents)
{
    static EditorView linked;
    static BenchLinkEnds e;
    std::string why;
    editOpen(&linked.session, contents[0], "linked.txt", &why);
    linked.showTracks = quobShowTrackNames();
    editorRefresh(&linked);
    if (!benchLinkEnds(&e, &linked, benchLinkPort()))
        return;
    for (size_t i = 0; i < texts->size(); i++) {
        editReplaceText(&linked.session, contents[i], &why);
        editorRefresh(&linked);
        benchLinkSettle(&e);
        std::vector<double> times;
        for (int n = 0; n < LINK_EDITS; n++)
            times.push_back(benchEditToShow(&e, 100.0f + n));
        (*texts)[i].figures.push_back(BenchFigure{"edit to the show's tracks", median(times), true});
    }
}

static std::string thousands(size_t n)
{
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); i++)
        out += (i && (digits.size() - i) % 3 == 0 ? "," : "") + digits.substr(i, 1);
    return out;
}

static void printText(const BenchText& t)
{
    printf("\n%s: %s lines, %s bytes, %s keys with its cues written out; busiest track %s (%s keys)\n",
           t.name.c_str(), thousands(t.lines).c_str(), thousands(t.bytes).c_str(), thousands(t.keys).c_str(),
           t.busiest.c_str(), thousands(t.busiestKeys).c_str());
    printf("  %-34s %10.2f ms\n", "floor: one parse and expansion", t.floorMs);
    for (const BenchFigure& f : t.figures)
        if (f.ms < 0)
            printf("  %-34s    refused\n", f.name.c_str());
        else
            printf("  %-34s %10.2f ms  %6.2fx the floor\n", f.name.c_str(), f.ms, f.ms / t.floorMs);
}

static const BenchFigure* figure(const BenchText& t, const std::string& name)
{
    for (const BenchFigure& f : t.figures)
        if (f.name == name)
            return &f;
    return nullptr;
}

// Every goal, each figure against it: at most 3 floors an edit, Insert Row
// on the expansion, every action on the 16x text, the growth between them.
static void printGoals(const std::vector<BenchText>& texts)
{
    printf("\ngoals\n");
    const BenchFigure* open = figure(texts[0], "open");
    printf("  open %s under %.0f ms: %.2f ms (ratio %.2f)\n", texts[0].name.c_str(), GOAL_OPEN_MS, open->ms,
           open->ms / GOAL_OPEN_MS);
    const BenchFigure* worst = nullptr;
    const BenchText* worstText = nullptr;
    for (const BenchText& t : texts)
        for (const BenchFigure& f : t.figures)
            if (f.edit && (!worst || f.ms / t.floorMs > worst->ms / worstText->floorMs))
                worst = &f, worstText = &t;
    if (worst)
        printf("  every edit at most %.0fx its floor: the most, %s on %s, %.2fx (ratio %.2f)\n", GOAL_EDIT_FLOORS,
               worst->name.c_str(), worstText->name.c_str(), worst->ms / worstText->floorMs,
               worst->ms / worstText->floorMs / GOAL_EDIT_FLOORS);
    if (texts.size() < 3)
        return;
    const BenchText &one = texts[1], &large = texts[2];
    const BenchFigure* insert = figure(one, "Insert Row at the top");
    printf("  Insert Row on %s's %s (%s keys): %.2f ms, goal under %.0f ms (ratio %.2f)\n", one.name.c_str(),
           one.busiest.c_str(), thousands(one.busiestKeys).c_str(), insert->ms, GOAL_INSERT_MS, insert->ms / GOAL_INSERT_MS);
    worst = nullptr;
    for (const BenchFigure& f : large.figures)
        if (f.name != "save" && (!worst || f.ms > worst->ms))
            worst = &f;
    printf("  every action on %s under %.0f ms: the slowest, %s, %.2f ms (ratio %.2f); save %.2f ms\n",
           large.name.c_str(), GOAL_LARGE_MS, worst->name.c_str(), worst->ms, worst->ms / GOAL_LARGE_MS,
           figure(large, "save")->ms);
    double keys = std::log((double)large.keys / one.keys), most = 0;
    printf("  growth from %s to %s keys, the fitted exponent (goal at most 1):\n", thousands(one.keys).c_str(),
           thousands(large.keys).c_str());
    for (const BenchFigure& f : one.figures) {
        const BenchFigure* big = figure(large, f.name);
        if (f.ms < 0.05 || !big || big->ms < 0)
            continue;  // too short to fit
        double exponent = std::log(big->ms / f.ms) / keys;
        most = std::max(most, exponent);
        printf("    %-34s %5.2f\n", f.name.c_str(), exponent);
    }
    printf("    %-34s %5.2f (ratio %.2f)\n", "the most", most, most);
}

static bool readText(const std::string& path, std::string* text)
{
    QuobFileError error;
    if (quobTryLoadString(path.c_str(), text, &error))
        return true;
    fprintf(stderr, "editor_bench: %s\n", error.message);
    return false;
}

// The texts measured: the file, and unless alone its expansion and the text
// of 16 times its keys.
static bool makeTexts(const std::string& path, bool alone, std::vector<std::string>* names,
                      std::vector<std::string>* contents)
{
    std::string text, error, stem = std::filesystem::path(path).stem().string();
    std::vector<SyncTextTrack> tracks;
    if (!readText(path, &text))
        return false;
    names->push_back(std::filesystem::path(path).filename().string());
    contents->push_back(text);
    if (alone)
        return true;
    if (!sync_parse_cued_text(text, path, &tracks, &error))
        return fprintf(stderr, "editor_bench: %s\n", error.c_str()), false;
    names->push_back(stem + ".expanded.txt");
    contents->push_back(sync_format_text(tracks));
    names->push_back(stem + "." + std::to_string(SCALE) + "x.txt");
    contents->push_back(sync_format_text(benchScaledTracks(tracks, SCALE, QUOB_SHOW_END_ROW + 1)));
    return true;
}

int main(int argc, char** argv)
{
    bool alone = argc > 1 && !strcmp(argv[1], "--alone");
    std::string path = argc > 1 + alone ? argv[1 + alone] : QUOB_EDITOR_CHOREOGRAPHY;
    int frames = argc > 2 && !alone ? atoi(argv[2]) : 200;
    path = std::filesystem::absolute(path).string();
    if (frames < 1 || (alone && argc != 3) || !quobSysEnterProgramFolder())
        return fprintf(stderr, "usage: editor_bench [FILE [FRAMES]]\n       editor_bench --alone FILE\n"), 2;
    std::vector<std::string> names, contents;
    if (!makeTexts(path, alone, &names, &contents))
        return 1;
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("editor_bench." + std::to_string(quobSysMilliseconds()));
    std::filesystem::create_directories(folder);
    std::vector<BenchText> texts(names.size());
    for (size_t i = 0; i < names.size(); i++) {
        if (!benchTimeText(names[i], contents[i], folder.string(), alone ? 1 : ROUNDS, &texts[i]))
            return 1;
        fprintf(stderr, "editor_bench: %s timed\n", names[i].c_str());
    }
    std::filesystem::remove_all(folder);
    if (!alone)
        timeLink(&texts, contents);
    for (const BenchText& t : texts)
        printText(t);
    printGoals(texts);
    return alone ? 0 : timeFrames(path, frames);
}
