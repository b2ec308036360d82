/*
 * Loads the demo's shader programs twice, once from trivial sources written to a temporary
 * directory and once from the data directory of the build. The loader finds its files relative to
 * the current directory, so a test saves that directory, switches, loads and switches back. A
 * ReportCapture is set up before loading, so compile or link failures turn up as a list to check.
 */
#include <gtest/gtest.h>

#include <set>

#include "demo/shaders.h"
#include "gl_fixture.h"
#include "report_capture.h"
#include "temp_dir.h"

// The table's files, with "ssaocombine" reading its fragment shader from
// ssaocombine2.fs: no ssaocombine.fs exists here.
TEST(DemoShaders, LoadsAllFifteenPairsFromData)
{
    // Compiling needs a current GL context, so this comes before the loader.
    glTestContext();
    std::filesystem::path dir = testTempDir();
    std::filesystem::create_directories(dir / "data");
    // Sixteen stems for fifteen programs: one lacks its fragment file and another its vertex file,
    // so fifteen files of each kind are written.
    const char* stems[] = {"down",       "blur",      "ssao",     "ssaocombine", "ssaocombine2", "shadow_mrt",
                           "background_mrt", "partikle", "plasma", "alphafade",   "dstrukt",      "vtfssao",
                           "obudeform",  "blurdepth", "ssaoenvi",    "dust"};
    for (const char* stem : stems) {
        std::string s = stem;
        if (s != "ssaocombine2")
            writeFile(dir / "data" / (s + ".vs"), "void main() { gl_Position = ftransform(); }\n");
        if (s != "ssaocombine")
            writeFile(dir / "data" / (s + ".fs"), "void main() { gl_FragColor = vec4(1.0); }\n");
    }
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    ReportCapture reports;
    demoLoadShaders();
    // Restored before the checks, so later tests find the directory they expect even if one of
    // these fails.
    std::filesystem::current_path(previous);
    EXPECT_TRUE(reports.fatals.empty()) << reports.lastFatal();
    // A set merges equal handles: two variables sharing a program, or two left at 0, would bring
    // the size below 15.
    std::set<ShaderProgram> programs = {downShader,      blurShader,       ssaoShader,     ssaoCombineShader,
                                        shadowMrtShader, backgroundShader, partikleShader, plasmaShader,
                                        alphafadeShader, dstruktShader,    vtfssaoShader,  obudeformShader,
                                        blurdepthShader, ssaoenviShader, dustShader};
    EXPECT_EQ(programs.size(), 15u);
    EXPECT_EQ(programs.count(0), 0u);
}

// The show's own fifteen pairs, as the build copied them into data/.
TEST(DemoShaders, TheShowsShadersCompileAndLink)
{
    glTestContext();
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(QUOB_BUILD_DIR);
    ReportCapture reports;
    demoLoadShaders();
    std::filesystem::current_path(previous);
    EXPECT_TRUE(reports.fatals.empty()) << reports.lastFatal();
}
