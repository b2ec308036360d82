// quob-render's output: the frame-number pattern admits one integer
// conversion and nothing printf could misuse, without -o the frames go to a
// folder of their own, and a frame that cannot be written leaves nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frame_path.h"
#include "temp_dir.h"

// framePatternProblem returns null for a pattern it accepts, so the loop compares that nullness
// with ok. An accepted pattern must then expand as printf would expand it: for 7, "%-3d|" pads on
// the right to "7  |", and "%+.2d" gives a sign and at least two digits, "+07".
TEST(FramePattern, OneIntegerConversionAndLiteralPercents)
{
    struct Case {
        const char* pattern;
        bool ok;
        const char* frame7;  // the path of frame 7 when accepted
    } cases[] = {
        {"frame_%05d.png", true, "frame_00007.png"},
        {"%d.png", true, "7.png"},
        {"a/%i-%%.png", true, "a/7-%.png"},
        {"%-3d|", true, "7  |"},
        {"100%%_%+.2d", true, "100%_+07"},
        {"frame.png", false, nullptr},
        {"%d_%d.png", false, nullptr},
        {"%s.png", false, nullptr},
        {"%n%d", false, nullptr},
        {"%ld.png", false, nullptr},
        {"%*d.png", false, nullptr},
        {"%1$d.png", false, nullptr},
        {"%99999999999d", false, nullptr},
        {"50%", false, nullptr},
        {"%", false, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(framePatternProblem(c.pattern) == nullptr, c.ok) << c.pattern;
        // Refused rows hold a null frame7, which must not reach the string comparison below.
        if (c.ok) {
            EXPECT_EQ(framePath(c.pattern, 7), c.frame7);
        }
    }
    EXPECT_EQ(framePath(std::string(5000, 'a') + "%d", 1), "") << "a path too long is refused, not cut";
}

// Runs the command through the shell, so cd, quotes and redirections work, and unpacks the exit
// code from the wait status. A shell ended by a signal gives -1, which matches no status expected
// here.
static int run(const std::string& command)
{
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened reads as an empty string, so a missing err.txt shows up as a failed
// comparison.
static std::string slurp(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RenderTool, WritesIntoRendersUnlessToldAndRefusesBadPatterns)
{
    // The spaces demand the quotes in the command below, and "% r" would be read as a conversion
    // if the default folder's path ever went through printf as part of the pattern.
    std::filesystem::path dir = runTempPath("quob 100% render");
    // A frame left by an earlier run would satisfy the exists check further down.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string cd = "cd '" + dir.string() + "' && '" + QUOB_RENDER + "' ";

    EXPECT_EQ(run(cd + "-o 'x%s.png' 0 2>err.txt"), 2);
    EXPECT_NE(slurp(dir / "err.txt").find("%d-style"), std::string::npos) << slurp(dir / "err.txt");

    ASSERT_EQ(run(cd + "-s 32x18 0 >out.txt 2>err.txt"), 0) << slurp(dir / "err.txt");
    std::filesystem::path frame = dir / "renders" / "frame_00000.png";
    EXPECT_TRUE(std::filesystem::exists(frame));
    EXPECT_NE(slurp(dir / "err.txt").find((dir / "renders").string()), std::string::npos) << "it says where";
    // Standard output holds the frame's line and nothing else; the notice of the folder goes to
    // stderr.
    EXPECT_EQ(slurp(dir / "out.txt"), frame.string() + " 0.000\n");
    std::filesystem::remove_all(dir);
}

TEST(FramePattern, FoldersThatCannotTakeAFrameAreNamed)
{
    std::filesystem::path dir = runTestDir();
    // This prefix becomes part of the patterns, so the test folder's own path must contain no
    // percent sign.
    std::string d = dir.string() + "/";
    writeFile(dir / "file", "");
    // With only folder 0 present, "%d/f.png" over two frames passes for frame 0 and must fail on
    // folder 1, which shows that later frames' folders are tried too.
    std::filesystem::create_directory(dir / "0");
    struct Case {
        std::string pattern;
        int frames;
        std::string problem;
    } cases[] = {
        {d + "f%d.png", 3, ""},
        {d + "missing/f%d.png", 1, "cannot write into the folder " + d + "missing: No such file or directory"},
        {d + "file/f%d.png", 1, "cannot write into the folder " + d + "file: Not a directory"},
        {d + "%d/f.png", 2, "cannot write into the folder " + d + "1: No such file or directory"},
        {d + std::string(4090, 'a') + "%d", 1, "the path of frame 0 is too long"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameFoldersProblem(c.pattern, c.frames), c.problem) << c.pattern;
    size_t left = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        left += e.path() != dir / "file" && e.path() != dir / "0";
    EXPECT_EQ(left, 0u) << "the folders are tried with files that are removed";
    std::filesystem::remove_all(dir);
}

// A full disk stands for the limit on file size, which needs no privilege:
// with SIGXFSZ ignored, a write past it fails with EFBIG. A bad folder is
// found before the start-up, which here would fail on a video driver that is
// not there.
TEST(RenderTool, AFrameThatCannotBeWrittenLeavesNothingAndSaysWhy)
{
    std::filesystem::path dir = runTestDir();
    // Both strings go into shell commands, and d stands there unquoted, so the test folder's path
    // must be free of spaces and shell characters.
    std::string d = dir.string() + "/", render = std::string("'") + QUOB_RENDER + "' ";
    writeFile(dir / "f_0.png", "old frame");
    // A folder in the place of frame 1 lets frame 0 succeed first, so the run fails midway.
    std::filesystem::create_directory(dir / "g_1.png");
    // In the first case the ignored signal survives exec, and the limit of 2 blocks also covers
    // err.txt, so the message has to fit in it. The number in a name counts frames from 0: row 100
    // goes to f_0.png.
    struct Case {
        std::string command, message;
    } cases[] = {
        {"sh -c \"trap '' XFSZ; ulimit -f 2; exec " + render + "-s 64x36 -o " + d + "f_%d.png 100\"",
         "cannot write frame 0 to " + d + "f_0.png: File too large"},
        {render + "-s 32x18 -o " + d + "g_%d.png 0 1", "cannot write frame 1 to " + d + "g_1.png: Is a directory"},
        {"SDL_VIDEODRIVER=none " + render + "-o " + d + "missing/f%d.png 0",
         "cannot write into the folder " + d + "missing: No such file or directory"},
        {"SDL_VIDEODRIVER=none " + render + "-o " + d + "f_0.png/f%d.png 0",
         "cannot write into the folder " + d + "f_0.png: Not a directory"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.command + " >/dev/null 2>" + d + "err.txt"), 1) << c.command;
        // The whole of stderr is compared, so one extra line of output fails the case as well.
        EXPECT_EQ(slurp(dir / "err.txt"), "quob-render: " + c.message + "\n");
    }
    // Opening /dev/full succeeds and writing to it fails with ENOSPC, so here the picture can be
    // written but its line in the list cannot.
    EXPECT_EQ(run(render + "-s 32x18 -o " + d + "h_%d.png 0 >/dev/full 2>" + d + "err.txt"), 1);
    EXPECT_EQ(slurp(dir / "err.txt"),
              "quob-render: cannot write the list of frames to the standard output: No space left on device\n");
    EXPECT_TRUE(slurp(dir / "f_0.png") == "old frame") << "an old frame stays as it was";
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "g_0.png")) << "the frames before the failed one stay";
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        EXPECT_NE(e.path().extension(), ".part") << e.path();
    std::filesystem::remove_all(dir);
}
