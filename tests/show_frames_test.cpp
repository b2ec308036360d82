// The headless renderer on the show's real data: one frame of every scene and
// overlay of the choreography is a picture (neither black nor garbage), the
// letterbox bands stay black, and the same command gives the same pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "png_read.h"
#include "temp_dir.h"

// Mean and spread of the grey level over rows [top, bottom).
static void greyStats(const Picture& p, int top, int bottom, double* mean, double* spread)
{
    double sum = 0, sum2 = 0;
    long n = 0;
    for (int y = top; y < bottom; y++)
        for (int x = 0; x < p.width; x++) {
            const unsigned char* px = &p.rgba[((size_t)y * p.width + x) * 4];
            double g = (px[0] + px[1] + px[2]) / 3.0;
            sum += g;
            sum2 += g * g;
            n++;
        }
    *mean = n ? sum / n : 0;
    *spread = n ? sqrt(sum2 / n - *mean * *mean) : 0;
}

static void render(const std::string& pattern, const char* rows)
{
    std::string command = std::string(QUOB_RENDER) + " -s 320x180 -a 4:3 -o " + pattern + " " + rows + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(ShowFrames, EverySceneAndOverlayIsAPictureAndRepeatsExactly)
{
    // scene 0 with photos and overlay 4; scene 2; scene 1; overlay 3; scene 3
    // with overlay 1, then 2; random photos with overlay 5; overlay 6.
    const char* rows = "80 192 320 448 672 800 1056 1184";
    const int frames = 8;
    std::filesystem::path dir = runTempPath("quob_show_frames");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    render((dir / "a_%d.png").string(), rows);
    render((dir / "b_%d.png").string(), rows);

    std::vector<Picture> pictures;
    for (int i = 0; i < frames; i++) {
        Picture a = readPng((dir / ("a_" + std::to_string(i) + ".png")).string());
        Picture b = readPng((dir / ("b_" + std::to_string(i) + ".png")).string());
        ASSERT_EQ(a.width, 320) << "frame " << i;
        EXPECT_TRUE(a.rgba == b.rgba) << "frame " << i << " differs between two runs";

        // 4:3 at 180 lines: the 16:9 picture fills lines 22 to 156.
        double mean, spread, bandMean, bandSpread;
        greyStats(a, 22, 157, &mean, &spread);
        EXPECT_GT(mean, 4.0) << "frame " << i << " is black";
        EXPECT_LT(mean, 235.0) << "frame " << i << " is washed out";
        EXPECT_GT(spread, 4.0) << "frame " << i << " has no picture in it";
        greyStats(a, 0, 21, &bandMean, &bandSpread);
        EXPECT_EQ(bandMean, 0.0) << "frame " << i << ": the top band is not black";
        greyStats(a, 158, 180, &bandMean, &bandSpread);
        EXPECT_EQ(bandMean, 0.0) << "frame " << i << ": the bottom band is not black";
        pictures.push_back(a);
    }
    for (int i = 1; i < frames; i++)
        EXPECT_FALSE(pictures[i].rgba == pictures[i - 1].rgba) << "frames " << i - 1 << " and " << i;
}
