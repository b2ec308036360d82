// The headless renderer with the show's sources in their text form: author
// mode over the repository's own sources changes no pixel while its readout is
// hidden, and the readout changes only the pixels of its panel; a changed
// choreography renders without a build, a broken one is refused by line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "png_read.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

static const fs::path sourceData = QUOB_SOURCE_DATA;

// Renders rows at 640x360 with the options; the frames, or none on failure.
static std::vector<Picture> render(const std::string& options, const std::string& name, const char* rows,
                                   int frames)
{
    fs::path dir = runTempPath("quob_show_author");
    fs::create_directories(dir);
    std::string pattern = (dir / (name + "_%d.png")).string();
    std::string command = std::string(QUOB_RENDER) + " -s 640x360 " + options + " -o " + pattern + " " + rows +
                          " > /dev/null 2> " + (dir / (name + ".stderr")).string();
    std::vector<Picture> pictures;
    if (std::system(command.c_str()) != 0)
        return pictures;
    for (int i = 0; i < frames; i++)
        pictures.push_back(readPng((dir / (name + "_" + std::to_string(i) + ".png")).string()));
    return pictures;
}

TEST(ShowAuthor, HiddenReadoutChangesNoPixelAndTheShownOneOnlyItsPanel)
{
    // Photos with overlay 4, the particle cloud, the threshold overlay.
    const char* rows = "80 522 1056";
    std::vector<Picture> plain = render("", "plain", rows, 3);
    std::vector<Picture> hidden = render("--author " + sourceData.string(), "hidden", rows, 3);
    std::vector<Picture> shown = render("--author " + sourceData.string() + " --readout", "shown", rows, 3);
    ASSERT_EQ(plain.size(), 3u);
    ASSERT_EQ(hidden.size(), 3u);
    ASSERT_EQ(shown.size(), 3u);
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(plain[i].width, 640);
        EXPECT_TRUE(hidden[i].rgba == plain[i].rgba) << "frame " << i;
        // The panel sits in the top left: 45 columns of 6 pixels, 19 lines of 10.
        int inside = 0, outside = 0;
        for (int y = 0; y < 360; y++)
            for (int x = 0; x < 640; x++) {
                size_t at = ((size_t)y * 640 + x) * 4;
                bool differs = memcmp(&plain[i].rgba[at], &shown[i].rgba[at], 4) != 0;
                (x < 290 && y < 200 ? inside : outside) += differs;
            }
        EXPECT_GT(inside, 20000) << "frame " << i;
        EXPECT_EQ(outside, 0) << "frame " << i;
    }
}

TEST(ShowAuthor, ATrackTextRendersWithoutABuildAndABrokenOneIsRefused)
{
    fs::create_directories(runTempPath("quob_show_author"));
    fs::path text = runTempPath("quob_show_author") / "tracks.txt";
    std::ofstream(text) << "# both brightnesses of the composite at 0: black\n"
                           "track effect.br\n    0:00 0\ntrack glow.br\n    0:00 0\n";
    std::vector<Picture> black = render("--tracks " + text.string(), "black", "80", 1);
    ASSERT_EQ(black.size(), 1u);
    ASSERT_EQ(black[0].width, 640);
    for (size_t at = 0; at < black[0].rgba.size(); at += 4)
        ASSERT_EQ(black[0].rgba[at] | black[0].rgba[at + 1] | black[0].rgba[at + 2], 0) << "pixel " << at / 4;

    std::ofstream(text) << "track effect.br\n    0:00 zero\n";
    fs::path said = runTempPath("quob_show_author") / "broken.stderr";
    EXPECT_TRUE(render("--tracks " + text.string(), "broken", "80", 1).empty());
    std::ifstream in(said);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "quob-render: " + text.string() + ":2: bad value \"zero\"");
}
