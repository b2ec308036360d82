// The program against spoilt data: a copy of the headless renderer beside a
// data/ folder of links to the real files, one of them spoilt. Each fault ends
// the run with status 1 and a message naming the file; a missing track file is
// allowed, but noted.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bad_files.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

struct Spoilt {
    const char* test;
    const char* file;
    int fault;          // a BadFault, or HUGE_HEADER
    int status;
    const char* line;   // the start of a line expected on stderr
};

enum { HUGE_HEADER = BAD_FAULTS };

// A real picture whose frame header claims 23000x23000 pixels.
static std::string hugeHeader(const fs::path& jpeg)
{
    std::string bytes = readBytes(jpeg);
    size_t sof = bytes.find("\xff\xc0");
    return sof == std::string::npos ? bytes : bytes.replace(sof + 5, 4, "\x59\xd8\x59\xd8", 4);
}

class ShowBadData : public testing::TestWithParam<Spoilt> {};

TEST_P(ShowBadData, EndsWithTheFilesName)
{
    const Spoilt& c = GetParam();
    fs::path dir = runTempPath(std::string("quob_show_bad_") + c.test);
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    fs::copy_file(QUOB_RENDER, dir / "quob-render");
    fs::permissions(dir / "quob-render", fs::perms::owner_all);
    for (const fs::directory_entry& e : fs::directory_iterator(QUOB_DATA))
        if (e.path().filename() != c.file)
            fs::create_symlink(e.path(), dir / "data" / e.path().filename());
    fs::path spoilt = dir / "data" / c.file;
    fs::path good = fs::path(QUOB_DATA) / c.file;
    if (c.fault == HUGE_HEADER)
        std::ofstream(spoilt, std::ios::binary) << hugeHeader(good);
    else
        makeBadFile(spoilt, readBytes(good), (BadFault)c.fault);
    std::string command = (dir / "quob-render").string() + " -s 64x36 -o " + (dir / "f%d.png").string() +
                          " 100 >/dev/null 2>" + (dir / "stderr").string();
    int status = std::system(command.c_str());
    std::string errors = readBytes(dir / "stderr");
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << errors;
    EXPECT_NE(("\n" + errors).find("\n" + std::string(c.line)), std::string::npos) << errors;
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ShowBadData,
    testing::Values(
        Spoilt{"huge_picture", "trund001.jpg", HUGE_HEADER, 1,
               "QUOB error: error decoding data/trund001.jpg: 23000x23000 pixels, larger than the largest texture "
               "(16384x16384)"},
        Spoilt{"cut_picture", "trund002.jpg", BAD_TRUNCATED, 1,
               "QUOB error: error decoding data/trund002.jpg: Premature end of JPEG file"},
        Spoilt{"empty_mesh", "thinker1.obj", BAD_EMPTY, 1, "QUOB error: OBJ without faces: data/thinker1.obj"},
        Spoilt{"mesh_directory", "fingerlo.obj", BAD_DIRECTORY, 1,
               "QUOB error: error opening file: data/fingerlo.obj (is a directory)"},
        Spoilt{"random_shader", "down.fs", BAD_RANDOM, 1,
               "QUOB error: Error compiling shader down (data/down.vs, data/down.fs) [FS]: "},
        Spoilt{"short_tune", "demobiisi_v33.mp3", BAD_TRUNCATED, 1,
               "QUOB error: error opening tune data/demobiisi_v33.mp3: it lasts "},
        Spoilt{"track_directory", "sync_word.track", BAD_DIRECTORY, 1,
               "QUOB error: error opening file: data/sync_word.track (is a directory)"},
        Spoilt{"missing_track", "sync_word.track", BAD_MISSING, 0,
               "QUOB: no track file data/sync_word.track: the track reads 0"}),
    [](const testing::TestParamInfo<Spoilt>& spoilt) { return std::string(spoilt.param.test); });

// The renderer's command line: rows that are not finite, ranges too long to
// render, frame rates and sizes out of range are refused before anything is
// loaded (status 2, with the reason).
TEST(RenderArguments, BadArgumentsAreRefusedWithTheReason)
{
    struct Case {
        const char* arguments;
        const char* reason;
    } cases[] = {
        {"-f 0 0", "bad frame rate"},
        {"-f 1e9 0", "bad frame rate"},
        {"-s 99999999999x100 0", "bad size"},
        {"-s 8x8 0", "bad size"},
        {"nan", "bad row or range"},
        {"0..inf", "bad row or range"},
        {"0..1e12", "bad row or range"},
        {"-f 25", "no rows to render"},
    };
    fs::create_directories(runTempPath("quob_render_arguments"));
    fs::path errors = runTempPath("quob_render_arguments") / "stderr";
    for (const Case& c : cases) {
        std::string command = std::string(QUOB_RENDER) + " " + c.arguments + " >/dev/null 2>" + errors.string();
        int status = std::system(command.c_str());
        std::string message = readBytes(errors);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << c.arguments << ": " << message;
        EXPECT_NE(message.find(std::string("quob-render: ") + c.reason), std::string::npos) << message;
    }
    fs::remove_all(runTempPath("quob_render_arguments"));
}
