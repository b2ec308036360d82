/*
 * Runs the shader functions on a live GL context and checks both the reports they raise and the GL
 * state they leave behind. Each test makes the context current with glTestContext before any other
 * GL call, then collects the fatal messages through ReportCapture or through a hook of its own.
 * Expected compile messages are not written out: driverLog asks the driver for them, and the test
 * compares the two texts.
 */
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "gl_read.h"
#include "platform/window.h"
#include "render/shader.h"
#include "render/texture.h"
#include "report_capture.h"
#include "temp_dir.h"

static const char* passVS = "void main() { gl_Position = ftransform(); }\n";
static const char* whiteFS = "void main() { gl_FragColor = vec4(1.0); }\n";
static const char* brokenText = "void main() { this is not glsl; }\n";

// What the driver itself says about a source.
static std::string driverLog(GLenum type, const std::string& source)
{
    GLhandleARB shader = glCreateShaderObjectARB(type);
    const char* text = source.c_str();
    glShaderSourceARB(shader, 1, &text, nullptr);
    glCompileShaderARB(shader);
    // Zero-filled, so the result is an empty string if the driver writes no log. A longer log is
    // cut at 1023 characters.
    char log[1024] = {};
    glGetInfoLogARB(shader, sizeof log, nullptr, log);
    return log;
}

static GLint linkStatus(ShaderProgram program)
{
    // Stays 0, meaning not linked, if GL rejects the query.
    GLint linked = 0;
    glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    return linked;
}

TEST(Shader, CompileErrorsNameTheStageAndCarryTheDriversLog)
{
    glTestContext();
    struct Case {
        const char *vs, *fs, *stage;
        GLenum type;
    } cases[] = {
        {brokenText, whiteFS, "VS", GL_VERTEX_SHADER_ARB},
        {passVS, brokenText, "FS", GL_FRAGMENT_SHADER_ARB},
    };
    for (const Case& c : cases) {
        ReportCapture reports;
        EXPECT_EQ(quobLinkShader("broken", c.vs, c.fs, ""), 0u);
        // The header passed above is empty, yet a newline is put before the source here. The logs
        // match only if quobLinkShader also places the header and a line break ahead of the
        // source.
        std::string log = driverLog(c.type, std::string("\n") + brokenText);
        // One report for the stage that failed to compile, then one for the link. The indexing
        // below needs both, hence the assert.
        ASSERT_EQ(reports.fatals.size(), 2u);
        EXPECT_EQ(reports.fatals[0], std::string("Error compiling shader broken [") + c.stage + "]: " + log);
        EXPECT_NE(log.find("0:2("), std::string::npos) << "file line 1 is source line 2: " << log;
        EXPECT_EQ(reports.fatals[1].rfind("Error linking shader broken\n", 0), 0u) << reports.fatals[1];
    }
}

TEST(Shader, HeaderComesFirstAndLongSourcesAreNotCut)
{
    glTestContext();
    ReportCapture reports;
    // The comment line alone is 20003 characters and main comes after it, so a cut source would
    // have no main. SHADE is defined only in the header, so the link also fails if the header is
    // missing or comes later.
    std::string longFS = "// " + std::string(20000, 'x') + "\nvoid main() { gl_FragColor = vec4(SHADE); }\n";
    ShaderProgram program = quobLinkShader("long", passVS, longFS.c_str(), "#define SHADE 0.5");
    EXPECT_TRUE(reports.fatals.empty()) << reports.lastFatal();
    EXPECT_EQ(linkStatus(program), 1);
}

// In the developer mode the loader reads both files again after every failure,
// so a shader fixed on disk while the box is open links on the next attempt.
TEST(Shader, DeveloperModeRetriesFromTheFilesUntilThePairLinks)
{
    glTestContext();
    // Static, because a lambda without captures can reach only variables with static storage.
    static std::filesystem::path dir;
    dir = testTempDir();
    writeFile(dir / "t.vs", passVS);
    static std::vector<std::string> messages;
    ReportCapture reports;
    // Plays the developer. Report 1 is the missing t.fs, answered with a broken file; report 2 is
    // its compile error, left alone; report 3 is the link error, answered with a good file. The
    // fourth attempt to open or link then raises nothing, which gives three messages.
    quobReportHook = [](const char* message, int) {
        messages.push_back(message);
        if (messages.size() == 1)
            writeFile(dir / "t.fs", brokenText);
        if (std::string(message).rfind("Error linking", 0) == 0)
            writeFile(dir / "t.fs", whiteFS);
    };
    std::string vsPath = (dir / "t.vs").string(), fsPath = (dir / "t.fs").string();
    ShaderProgram program = quobLoadShader("t", vsPath.c_str(), fsPath.c_str(), "");
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "error opening file: " + fsPath);
    std::string named = "t (" + vsPath + ", " + fsPath + ")";
    EXPECT_EQ(messages[1].rfind("Error compiling shader " + named + " [FS]: ", 0), 0u) << messages[1];
    EXPECT_EQ(messages[2].rfind("Error linking shader " + named + "\n", 0), 0u) << messages[2];
    EXPECT_EQ(linkStatus(program), 1);
}

TEST(Shader, BindSamplerSetsTheUniformAndLeavesItsUnitActive)
{
    glTestContext();
    ReportCapture reports;
    ShaderProgram program = quobLinkShader(
        "sampler", passVS, "uniform sampler2D tex;\nvoid main() { gl_FragColor = texture2D(tex, vec2(0.5)); }\n", "");
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // Gives unit 2 a scaled texture matrix, then moves to another matrix mode and to unit 0, so
    // the checks below can pass only if quobBindSampler changes all three.
    glActiveTextureARB(GL_TEXTURE2_ARB);
    glMatrixMode(GL_TEXTURE);
    glScalef(2, 2, 2);
    glMatrixMode(GL_PROJECTION);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glUseProgramObjectARB(program);
    quobBindSampler(program, "tex", texture, 2, GL_TEXTURE_2D, QUOB_NEAREST | QUOB_NOMIPMAP);
    auto getUniformiv = (PFNGLGETUNIFORMIVARBPROC)quobGetProcAddress("glGetUniformivARB");
    GLint unit = -1;
    getUniformiv(program, glGetUniformLocationARB(program, "tex"), &unit);
    glUseProgramObjectARB(0);
    EXPECT_EQ(unit, 2);
    EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
    EXPECT_EQ(glInt(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE2);
    // The binding, the enable and the texture matrix belong to a unit, so these queries see unit 2
    // only because it was left active.
    EXPECT_EQ((GLuint)glInt(GL_TEXTURE_BINDING_2D), texture);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_MODELVIEW);
    GLint minFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_NEAREST);
    std::array<GLfloat, 16> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(glMatrix(GL_TEXTURE_MATRIX), identity);
    EXPECT_TRUE(reports.fatals.empty()) << reports.lastFatal();
}
