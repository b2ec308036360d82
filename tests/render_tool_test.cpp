// quob-render's output: the frame-number pattern admits one integer
// conversion and nothing printf could misuse, and without -o the frames go to
// a folder of their own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frame_path.h"
#include "temp_dir.h"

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
        if (c.ok) {
            EXPECT_EQ(framePath(c.pattern, 7), c.frame7);
        }
    }
    EXPECT_EQ(framePath(std::string(5000, 'a') + "%d", 1), "") << "a path too long is refused, not cut";
}

static int run(const std::string& command)
{
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

static std::string slurp(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RenderTool, WritesIntoRendersUnlessToldAndRefusesBadPatterns)
{
    std::filesystem::path dir = runTempPath("quob 100% render");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string cd = "cd '" + dir.string() + "' && '" + QUOB_RENDER + "' ";

    EXPECT_EQ(run(cd + "-o 'x%s.png' 0 2>err.txt"), 2);
    EXPECT_NE(slurp(dir / "err.txt").find("%d-style"), std::string::npos) << slurp(dir / "err.txt");

    ASSERT_EQ(run(cd + "-s 32x18 0 >out.txt 2>err.txt"), 0) << slurp(dir / "err.txt");
    std::filesystem::path frame = dir / "renders" / "frame_00000.png";
    EXPECT_TRUE(std::filesystem::exists(frame));
    EXPECT_NE(slurp(dir / "err.txt").find((dir / "renders").string()), std::string::npos) << "it says where";
    EXPECT_EQ(slurp(dir / "out.txt"), frame.string() + " 0.000\n");
    std::filesystem::remove_all(dir);
}
