/*
 * Compiles a vertex and a fragment text and links them into a new program, handing back failures
 * as text. Each stage is compiled with one line feed in front, and its log is then rewritten line
 * by line so that references count from the file's own first line. The caller owns the program it
 * gets.
 */
#include "author/shader_build.h"

#include <charconv>
#include <regex>
#include <sstream>

enum { QUOB_BUILD_LOG_SIZE = 4096 };

// A run of digits as an int; false when it does not fit (a "#line" directive
// can make the driver report any number).
static bool quobLogNumber(const std::ssub_match& digits, int* number)
{
    // The patterns capture at least one digit, so there is a character to point at.
    const char* first = &*digits.first;
    const char* last = first + digits.length();
    std::from_chars_result read = std::from_chars(first, last, *number);
    return read.ec == std::errc() && read.ptr == last;
}

// A source reference at the start of a log line: the line number and, when
// the driver gives one, the column.
static bool quobLogReference(const std::string& line, int* number, std::string* column, std::string* rest)
{
    // The first two forms share one group layout, line, column, message; the empty group in the
    // second stands in for the column it lacks. The third captures the severity first, so its
    // groups are read separately.
    static const std::regex forms[] = {
        std::regex(R"(^(?:ERROR: |WARNING: )?\d+:(\d+)\((\d+)\): ?(.*)$)"),
        std::regex(R"(^\d+\((\d+)\)() ?: ?(.*)$)"),
        std::regex(R"(^((?:ERROR|WARNING)): \d+:(\d+): ?(.*)$)"),
    };
    std::smatch m;
    // A number too large for an int counts as no reference, and the line then goes out whole after
    // the path.
    if ((std::regex_match(line, m, forms[0]) || std::regex_match(line, m, forms[1])) && quobLogNumber(m[1], number)) {
        *column = m[2];
        *rest = m[3];
        return true;
    }
    if (std::regex_match(line, m, forms[2]) && quobLogNumber(m[2], number)) {
        column->clear();
        *rest = std::string(m[1]) + ": " + std::string(m[3]);
        return true;
    }
    return false;
}

std::string quobShaderLogInFile(const std::string& log, const char* path, int linesBefore)
{
    std::istringstream lines(log);
    std::string line, out;
    while (std::getline(lines, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        int number;
        std::string column, rest;
        if (quobLogReference(line, &number, &column, &rest)) {
            int inFile = number - linesBefore > 1 ? number - linesBefore : 1;
            out += std::string(path) + ":" + std::to_string(inFile) + (column.empty() ? "" : ":" + column) +
                   ": " + rest + "\n";
        } else {
            out += std::string(path) + ": " + line + "\n";
        }
    }
    return out;
}

// One stage compiled and attached; false with its log in problem.
static bool quobBuildStage(GLhandleARB program, GLenum type, const char* path, const std::string& text,
                           std::string* problem)
{
    std::string source = "\n" + text;
    char log[QUOB_BUILD_LOG_SIZE];
    GLhandleARB shader;
    bool compiled = quobTryCompileShader(type, source.c_str(), &shader, log, sizeof log);
    if (compiled) {
        glAttachObjectARB(program, shader);
    } else {
        // A driver may fail without a word; the fixed text keeps problem from being empty then.
        std::string where = quobShaderLogInFile(log, path, 1);
        *problem += where.empty() ? std::string(path) + ": does not compile\n" : where;
    }
    glDeleteObjectARB(shader);  // attached: goes with the program
    return compiled;
}

ShaderProgram quobBuildProgram(const char* name, const char* vsPath, const std::string& vsText,
                               const char* fsPath, const std::string& fsText, std::string* problem)
{
    problem->clear();
    ShaderProgram program = glCreateProgramObjectARB();
    // Both stages are built before either result is looked at, so one attempt lists the errors of
    // both files. The stages append to problem, which is why it is cleared first.
    bool vs = quobBuildStage(program, GL_VERTEX_SHADER_ARB, vsPath, vsText, problem);
    bool fs = quobBuildStage(program, GL_FRAGMENT_SHADER_ARB, fsPath, fsText, problem);
    char log[QUOB_BUILD_LOG_SIZE];
    if (vs && fs && quobTryLinkProgram(program, log, sizeof log))
        return program;
    if (vs && fs)
        *problem = std::string(name) + ": link: " + log;
    // Callers print the text line by line, and a line feed at the end would add an empty line.
    while (!problem->empty() && problem->back() == '\n')
        problem->pop_back();
    glDeleteObjectARB(program);
    return 0;
}
