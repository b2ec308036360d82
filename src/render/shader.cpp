/*
 * Turns pairs of GLSL texts into linked programs in layers. The quobTry functions each run one
 * driver step and hand back its log, the functions above them report failures through quobFatalf,
 * and quobLoadShader repeats the whole path with freshly read files. The reporting path shares two
 * static log buffers, so it must not run on two threads at once. quobBindSampler then connects
 * textures to a finished program.
 */
#include "render/shader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/report.h"
#include "render/texture.h"
#include "support/files.h"
#include "support/memory.h"

enum { QUOB_INFO_LOG_SIZE = 1024 };

static char compileLog[QUOB_INFO_LOG_SIZE];
static char linkLog[QUOB_INFO_LOG_SIZE];

int quobTryCompileShader(GLenum type, const char* source, GLhandleARB* shader, char* log, int logSize)
{
    *shader = glCreateShaderObjectARB(type);
    // A null length array means the source ends at its zero byte. GL copies the text, so the
    // caller may release it afterwards.
    glShaderSourceARB(*shader, 1, &source, nullptr);
    glCompileShaderARB(*shader);
    GLint compiled = 0;
    glGetObjectParameterivARB(*shader, GL_OBJECT_COMPILE_STATUS_ARB, &compiled);
    // The log is written only on failure. Emptying it first keeps it a valid string if the driver
    // supplies nothing.
    if (!compiled && logSize > 0) {
        log[0] = 0;
        glGetInfoLogARB(*shader, logSize, nullptr, log);
    }
    return compiled != 0;
}

int quobTryLinkProgram(GLhandleARB program, char* log, int logSize)
{
    glLinkProgramARB(program);
    GLint linked = 0;
    glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    if (!linked && logSize > 0) {
        log[0] = 0;
        glGetInfoLogARB(program, logSize, nullptr, log);
    }
    return linked != 0;
}

GLhandleARB quobCompileShader(GLenum type, const char* name, const char* source)
{
    GLhandleARB shader;
    if (!quobTryCompileShader(type, source, &shader, compileLog, QUOB_INFO_LOG_SIZE))
        quobFatalf("Error compiling shader %s [%s]: %s", name, type == GL_VERTEX_SHADER_ARB ? "VS" : "FS",
                   compileLog);
    return shader;
}

// "header\ntext" in a scratch block sized to fit; null if the arena is full.
static char* quobShaderSource(const char* header, const char* text)
{
    // The two extra bytes are the line feed and the terminator: "ab" and "cde" need 2 + 1 + 3 + 1
    // = 7.
    size_t size = strlen(header) + 1 + strlen(text) + 1;
    // A size beyond 32 bits is requested as the maximum, since a plain cast would wrap to a block
    // too small for the text.
    char* source = (char*)quobTempAlloc(size <= UINT32_MAX ? (uint32_t)size : UINT32_MAX);
    if (source)
        snprintf(source, size, "%s\n%s", header, text);
    return source;
}

static void quobCompileAndAttach(GLhandleARB program, GLenum type, const char* name, const char* header,
                                 const char* text)
{
    void* mark = quobTempAlloc(0);
    const char* source = quobShaderSource(header ? header : "", text ? text : "");
    // A shader that failed to compile is attached as well; linking then fails, which is how
    // quobLinkShader comes to return 0.
    glAttachObjectARB(program, quobCompileShader(type, name, source ? source : ""));
    quobTempFree(mark);
}

ShaderProgram quobLinkShader(const char* name, const char* vsText, const char* fsText, const char* header)
{
    ShaderProgram program = glCreateProgramObjectARB();
    quobCompileAndAttach(program, GL_VERTEX_SHADER_ARB, name, header, vsText);
    quobCompileAndAttach(program, GL_FRAGMENT_SHADER_ARB, name, header, fsText);
    if (quobTryLinkProgram(program, linkLog, QUOB_INFO_LOG_SIZE))
        return program;
    quobFatalf("Error linking shader %s\n%s", name, linkLog);
    return 0;
}

// The pair's files go into the name its reports show: "down (data/down.vs,
// data/down.fs)".
ShaderProgram quobLoadShader(const char* name, const char* vsPath, const char* fsPath, const char* header)
{
    char named[QUOB_MESSAGE_SIZE / 2];
    snprintf(named, sizeof named, "%s (%s, %s)", name, vsPath, fsPath);
    for (;;) {
        char* vsText = quobLoadTextFile(vsPath);
        char* fsText = quobLoadTextFile(fsPath);
        // A file that could not be read counts as a failed link and leads to another round.
        ShaderProgram program = vsText && fsText ? quobLinkShader(named, vsText, fsText, header) : 0;
        free(vsText);
        free(fsText);
        if (program)
            return program;
    }
}

void quobBindSampler(ShaderProgram program, const char* uniformName, GLuint texture, int unit, GLenum target,
                     int flags)
{
    // A uniform the linker dropped has location -1, which GL silently ignores.
    glUniform1iARB(glGetUniformLocationARB(program, uniformName), unit);
    GLenum textureUnit = unit >= 1 && unit <= 7 ? GL_TEXTURE0_ARB + unit : GL_TEXTURE0_ARB;
    glClientActiveTextureARB(textureUnit);
    glActiveTextureARB(textureUnit);
    glEnable(target);
    glBindTexture(target, texture);
    quobSetTexParams(flags);
    // Each unit has its own texture matrix, so this reset has to follow the unit selection.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}
