// The whole show as a viewer samples it: one frame a second, rendered small in
// one pass of the headless renderer, and judged at a coarse scale so that
// grain and drifting dust do not count as change. Also every track the
// program binds takes at least two values over the show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "png_read.h"
#include "temp_dir.h"
#include "sync/data.h"
#include "sync/music.h"
#include "sync/track.h"

namespace {

const int SHOW_END = 7648;
const int EVERY = 25;  // one frame a second
const int COARSE_W = 32, COARSE_H = 18;
// Sections of the music, by first pattern (the last ends the show).
const int SECTIONS[] = {0, 8, 24, 48, 64, 72, 104, 120};
const char* const SECTION_NAMES[] = {"intro", "build", "drop", "breakdown", "rise", "finale", "outro"};

struct Sample {
    int row;
    std::vector<float> coarse;  // grey 0..1, COARSE_W x COARSE_H
    double mean;                // grey 0..1
    double white;               // share of pixels at full white
};

// Box-filtered grey picture and the whole-frame figures.
Sample measure(const Picture& p, int row)
{
    Sample s{row, std::vector<float>(COARSE_W * COARSE_H, 0.0f), 0, 0};
    long whites = 0;
    double sum = 0;
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++) {
            const unsigned char* px = &p.rgba[((size_t)y * p.width + x) * 4];
            double g = (px[0] + px[1] + px[2]) / (3.0 * 255.0);
            sum += g;
            whites += px[0] >= 250 && px[1] >= 250 && px[2] >= 250;
            s.coarse[(y * COARSE_H / p.height) * COARSE_W + x * COARSE_W / p.width] += (float)g;
        }
    float cell = (float)(p.width * p.height) / (COARSE_W * COARSE_H);
    for (float& c : s.coarse)
        c /= cell;
    s.mean = sum / (p.width * p.height);
    s.white = (double)whites / (p.width * p.height);
    return s;
}

double meanAbsDiff(const std::vector<float>& a, const std::vector<float>& b)
{
    double d = 0;
    for (size_t i = 0; i < a.size(); i++)
        d += std::fabs(a[i] - b[i]);
    return d / a.size();
}

// Black is meant here: the fade in, the two stops and the fade out.
bool meantDark(int row)
{
    return row < 64 || (row >= 23 * 64 + 48 && row < 24 * 64) || (row >= 71 * 64 + 48 && row < 72 * 64) ||
           row >= 116 * 64 + 16;
}

std::vector<Sample> renderShow(std::string* rendered)
{
    namespace fs = std::filesystem;
    fs::path dir = runTempPath("quob_show_checks");
    fs::remove_all(dir);
    fs::create_directories(dir);
    // One drawing thread: at this size llvmpipe's threads cost more than they
    // save when the tests share the cores, and the pixels are the same.
    std::string command = "LP_NUM_THREADS=0 " + std::string(QUOB_RENDER) + " -s 160x90 -f 1 -o " + (dir / "f_%03d.png").string() +
                          " 0.." + std::to_string(SHOW_END) + " 7640 > /dev/null";
    std::vector<Sample> samples;
    if (std::system(command.c_str()) != 0) {
        *rendered = command;
        return samples;
    }
    for (int i = 0;; i++) {
        char name[32];
        snprintf(name, sizeof name, "f_%03d.png", i);
        Picture p = readPng((dir / name).string());
        if (p.width == 0)
            break;
        samples.push_back(measure(p, i * EVERY < SHOW_END ? i * EVERY : 7640));
    }
    fs::remove_all(dir);
    return samples;
}

// How the word track moves: slides from one word to the next, and how much of
// the time a word is shown it rests whole (looked at every half row).
struct WordFigures {
    int slides = 0, slidesOnGrid = 0;
    double restShare = 0;
};

WordFigures wordFigures(const SyncTrack* word)
{
    WordFigures w;
    for (int k = 0; k + 1 < word->keyCount; k++) {
        const TrackKey& a = word->keyList[k];
        const TrackKey& b = word->keyList[k + 1];
        if (a.value >= 0 && b.value > a.value && a.interpolation != SYNC_HOLD) {
            w.slides++;
            w.slidesOnGrid += a.row % 4 == 0;
        }
    }
    long shown = 0, whole = 0;
    for (int half = 0; half < 2 * SHOW_END; half++) {
        double value = quobTrackValue(word, half * 0.5 + 0.25);
        shown += value >= 0;
        whole += value >= 0 && value == std::floor(value);
    }
    w.restShare = shown ? (double)whole / shown : 0;
    return w;
}

// No dead air, sections that differ, few blown-out or murky frames, and a
// show that ends in black.
void checkStillnessSectionsAndEnd(std::vector<Sample> frames)
{
    Sample last = frames.back();
    frames.pop_back();

    // No dead air: no run longer than 8 s whose frames all stay within 3% of
    // its first frame, unless that first frame is the closing black.
    int longest = 0, longestAt = 0;
    for (size_t i = 0; i < frames.size(); i++) {
        if (frames[i].row >= 116 * 64 && frames[i].mean < 0.02)
            continue;
        size_t j = i + 1;
        while (j < frames.size() && meanAbsDiff(frames[j].coarse, frames[i].coarse) < 0.03)
            j++;
        int seconds = (int)(j - 1 - i) * EVERY / 25;
        if (seconds > longest) {
            longest = seconds;
            longestAt = frames[i].row;
        }
    }
    printf("longest still run: %d s from row %d\n", longest, longestAt);
    EXPECT_LE(longest, 8) << "the picture stands still from row " << longestAt;

    // Sections differ: each section's mean picture against the next one's.
    std::vector<std::vector<float>> means;
    for (int s = 0; s + 1 < (int)(sizeof SECTIONS / sizeof SECTIONS[0]); s++) {
        std::vector<float> sum(COARSE_W * COARSE_H, 0.0f);
        int n = 0;
        for (const Sample& f : frames)
            if (f.row >= SECTIONS[s] * 64 && f.row < SECTIONS[s + 1] * 64) {
                for (size_t k = 0; k < sum.size(); k++)
                    sum[k] += f.coarse[k];
                n++;
            }
        for (float& v : sum)
            v /= std::max(n, 1);
        means.push_back(sum);
    }
    for (size_t s = 1; s < means.size(); s++) {
        double d = meanAbsDiff(means[s - 1], means[s]);
        printf("%s to %s: mean pictures differ by %.1f%%\n", SECTION_NAMES[s - 1], SECTION_NAMES[s], d * 100);
        EXPECT_GT(d, 0.03) << SECTION_NAMES[s - 1] << " and " << SECTION_NAMES[s] << " look alike";
    }

    // Exposure: few blown-out frames, few murky ones where light is meant.
    int blown = 0, murky = 0, judged = 0;
    for (const Sample& f : frames) {
        blown += f.white > 0.2;
        if (!meantDark(f.row)) {
            judged++;
            murky += f.mean < 0.03;
        }
    }
    printf("blown out: %d of %zu frames; too dark: %d of %d frames\n", blown, frames.size(), murky, judged);
    EXPECT_LE(blown, (int)frames.size() * 5 / 100);
    EXPECT_LE(murky, judged * 10 / 100);

    printf("row 7640: mean grey %.2f%%\n", last.mean * 100);
    EXPECT_LT(last.mean, 0.01) << "the show does not end in black";
}

// Exposure at the scale of single frames, the second drop as the show's
// biggest picture event, and the scroller's words landing on the beat.
void checkExposureDropAndWords(std::vector<Sample> frames)
{
    frames.pop_back();  // the extra frame at row 7640

    // Clipped: over a tenth of the pixels at full white. Murky: a mean grey
    // under 6% where light is meant, alone or in a run.
    int clipped = 0, murky = 0, judged = 0, run = 0, longestRun = 0, longestRunAt = 0;
    for (const Sample& f : frames) {
        clipped += f.white > 0.10;
        bool dim = !meantDark(f.row) && f.mean < 0.06;
        judged += !meantDark(f.row);
        murky += dim;
        run = dim ? run + 1 : 0;
        if (run > longestRun) {
            longestRun = run;
            longestRunAt = f.row - (run - 1) * EVERY;
        }
    }
    printf("clipped (over 10%% white): %d of %zu frames (%.1f%%)\n", clipped, frames.size(),
           100.0 * clipped / frames.size());
    printf("murky (mean under 6%%): %d of %d frames (%.1f%%), longest run %d s from row %d\n", murky, judged,
           100.0 * murky / judged, longestRun, longestRunAt);
    EXPECT_LE(clipped * 100, (int)frames.size() * 3);
    EXPECT_LE(murky * 100, judged * 8);
    EXPECT_LE(longestRun, 3) << "a murky run from row " << longestRunAt;

    // The second drop (72:00, row 4608): its change against every change from
    // one frame to the next, and the light of the four seconds after it.
    const int drop = 72 * 64;
    std::vector<double> changes;
    double dropChange = 0;
    for (size_t i = 0; i + 1 < frames.size(); i++) {
        changes.push_back(meanAbsDiff(frames[i].coarse, frames[i + 1].coarse));
        if (frames[i].row < drop && frames[i + 1].row >= drop)
            dropChange = changes.back();
    }
    int rank = 1 + (int)std::count_if(changes.begin(), changes.end(), [dropChange](double c) { return c > dropChange; });
    std::vector<double> means;
    double after = 0;
    int afterCount = 0;
    for (const Sample& f : frames) {
        means.push_back(f.mean);
        if (f.row >= drop && f.row < drop + 100) {
            after += f.mean;
            afterCount++;
        }
    }
    std::nth_element(means.begin(), means.begin() + means.size() / 2, means.end());
    double median = means[means.size() / 2];
    after /= std::max(afterCount, 1);
    printf("the change at 72:00 ranks %d of %zu; the 4 s after it average %.3f grey, the show's median %.3f\n", rank,
           changes.size(), after, median);
    std::vector<size_t> order(changes.size());
    for (size_t i = 0; i < order.size(); i++)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&changes](size_t a, size_t b) { return changes[a] > changes[b]; });
    printf("the largest changes:");
    for (size_t i = 0; i < 5 && i < order.size(); i++)
        printf(" %.3f at row %d,", changes[order[i]], frames[order[i] + 1].row);
    printf(" against %.3f at 72:00\n", dropChange);
    EXPECT_LE(rank, 3);
    EXPECT_GE(after, median);

    // The words: slides that start on the 4-row grid, and the share of a
    // word's time it rests whole.
    SyncDevice* device = sync_device_new(QUOB_DATA "/sync");
    ASSERT_NE(device, nullptr);
    DemoTracks tracks;
    quobBindTracks(device, &tracks);
    WordFigures w = wordFigures(tracks.word);
    printf("word slides on the 4-row grid: %d of %d (%.0f%%); words rest whole %.0f%% of their time\n",
           w.slidesOnGrid, w.slides, 100.0 * w.slidesOnGrid / std::max(w.slides, 1), 100 * w.restShare);
    EXPECT_GE(w.slidesOnGrid * 10, w.slides * 9);
    EXPECT_GE(w.restShare, 0.75);
    sync_device_free(device);
}

}  // namespace

// The whole show, rendered once.
TEST(ShowChecks, AFrameASecond)
{
    std::string failed;
    std::vector<Sample> frames = renderShow(&failed);
    ASSERT_TRUE(failed.empty()) << failed;
    ASSERT_EQ(frames.size(), (size_t)(SHOW_END + EVERY - 1) / EVERY + 1);
    checkStillnessSectionsAndEnd(frames);
    checkExposureDropAndWords(frames);
}

TEST(ShowChecks, EveryTrackMoves)
{
    SyncDevice* device = sync_device_new(QUOB_DATA "/sync");
    ASSERT_NE(device, nullptr);
    DemoTracks tracks;
    quobBindTracks(device, &tracks);
    ASSERT_EQ(device->trackCount, 31);
    for (int i = 0; i < device->trackCount; i++) {
        const SyncTrack* t = device->trackList[i];
        std::set<float> values;
        for (int row = 0; row <= SHOW_END && values.size() < 2; row++)
            values.insert(quobTrackValue(t, row));
        EXPECT_GE(values.size(), 2u) << t->name << " never moves";
    }
    sync_device_free(device);
}
