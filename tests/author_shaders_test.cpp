// Shader pairs rebuilt while the show runs: a failed edit keeps the running
// program and says where, in lines of the file.
#include <gtest/gtest.h>

#include "author/shader_build.h"
#include "author/sources.h"
#include "gl_fixture.h"
#include "gl_read.h"
#include "report_capture.h"
#include "temp_dir.h"

// Rewrites a shader pair on disk, polls the watcher after each edit, and draws with whatever
// program is then current to see which one runs. The edits form one sequence: files, watcher and
// program carry over from row to row, so their order matters. The second test needs no GL and
// feeds driver log text straight to the function that turns it into file lines.
static const char* passVS = "void main() { gl_Position = gl_Vertex; }\n";
static std::string colourFS(const char* colour)
{
    return std::string("void main() {\n    gl_FragColor = vec4(") + colour + ");\n}\n";
}

// The colour the program draws over the whole framebuffer.
static std::array<int, 4> drawnColour(ShaderProgram program)
{
    // With blending and depth testing off, the pixel read back is the program's own output. The
    // vertex shader passes positions through, so corners at -1 and 1 fill the viewport.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glUseProgramObjectARB(program);
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    glUseProgramObjectARB(0);
    return glPixel(8, 8);
}

TEST(AuthorShaders, AFailedEditKeepsTheRunningProgramAndSaysWhere)
{
    glTestContext();
    std::filesystem::path dir = testTempDir();
    const std::string vs = (dir / "pair.vs").string(), fs = (dir / "pair.fs").string();
    writeFile(vs, passVS);
    writeFile(fs, colourFS("1.0"));
    static ShaderProgram program;
    {
        ReportCapture reports;
        program = quobLoadShader("pair", vs.c_str(), fs.c_str(), "");
    }
    // The table holds the variable's address, so a rebuild shows up as a new handle in program
    // itself.
    const DemoShaderFiles table[] = {{&program, "pair", vs.c_str(), fs.c_str()}};
    QuobSources s;
    quobSourcesWatch(&s, dir.string(), nullptr, table, 1);
    ASSERT_EQ(quobSourcesPoll(&s), 0) << "the files are what runs";

    // The third edit breaks the vertex shader and the fourth restores the text already running:
    // the problem goes away, yet nothing is rebuilt. The fifth compiles but has no main, so it
    // fails at linking and the message names the pair instead of a file.
    struct Edit {
        std::string path, text;
        bool rebuilt;
        std::string problem;  // the start of the one standing problem
        std::array<int, 4> colour;
    } edits[] = {
        {fs, "void main() {\n    gl_FragColor = vec4(1.0);\n    this is not glsl;\n}\n", false, fs + ":3:",
         {255, 255, 255, 255}},
        {fs, colourFS("1.0, 0.0, 0.0, 1.0"), true, "", {255, 0, 0, 255}},
        {vs, "void main() {\n    gl_Position = gl_Vertx;\n}\n", false, vs + ":2:", {255, 0, 0, 255}},
        {vs, passVS, false, "", {255, 0, 0, 255}},
        {fs, "void shade() { gl_FragColor = vec4(1.0); }\n", false, "pair: link: ", {255, 0, 0, 255}},
        {fs, colourFS("0.0, 0.0, 1.0, 1.0"), true, "", {0, 0, 255, 255}},
        {fs, "#line 4000000000\nvoid main() { this is not glsl; }\n", false, fs + ": ", {0, 0, 255, 255}},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.text);
        ShaderProgram before = program;
        writeFile(e.path, e.text);
        testing::internal::CaptureStderr();
        EXPECT_EQ(quobSourcesPoll(&s), e.rebuilt ? 1 : 0);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(program != before, e.rebuilt);
        std::vector<std::string> problems = quobSourcesProblems(&s);
        if (e.problem.empty()) {
            EXPECT_TRUE(problems.empty()) << problems[0];
        } else {
            ASSERT_EQ(problems.size(), 1u);
            // rfind from position 0 finds only a match at the very start, which leaves the
            // driver's own wording after the prefix free.
            EXPECT_EQ(problems[0].rfind(e.problem, 0), 0u) << problems[0];
            EXPECT_NE(said.find("QUOB author: " + e.problem), std::string::npos) << said;
        }
        EXPECT_EQ(drawnColour(program), e.colour);
    }
}

TEST(AuthorShaders, DriverLogsPointAtLinesOfTheFile)
{
    struct Case {
        const char *log, *expected;
    } cases[] = {
        {"0:12(5): error: `x' undeclared\n", "p.fs:11:5: error: `x' undeclared\n"},
        {"0(12) : error C0000: syntax error\n", "p.fs:11: error C0000: syntax error\n"},
        {"ERROR: 0:12: 'x' : undeclared identifier\n", "p.fs:11: ERROR: 'x' : undeclared identifier\n"},
        {"0:1(1): error: in the header line\n", "p.fs:1:1: error: in the header line\n"},
        {"the driver's own words\n\n", "p.fs: the driver's own words\n"},
        // After "#line 4000000000" the driver counts past the int range.
        {"0:4000000001(5): error: x\n", "p.fs: 0:4000000001(5): error: x\n"},
        {"ERROR: 0:99999999999999999999: x\n", "p.fs: ERROR: 0:99999999999999999999: x\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quobShaderLogInFile(c.log, "p.fs", 1), c.expected);
}
