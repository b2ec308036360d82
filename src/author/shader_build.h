// Building a program from two shader texts without any report or box: for
// rebuilding a program whose files changed while the show runs, where a
// failure must leave the running program alone.
#pragma once
#include <string>

#include "render/shader.h"

// Compiles both texts (each after one line feed, as the start-up loads them)
// and links them. Returns the program, or 0 with what went wrong in problem:
// compiler messages as "PATH:LINE:COLUMN: message" with the line counted in
// the file, link messages after "NAME: link:". Nothing of a failed attempt is
// kept; the shaders of a linked program go with it when it is deleted.
ShaderProgram quobBuildProgram(const char* name, const char* vsPath, const std::string& vsText,
                               const char* fsPath, const std::string& fsText, std::string* problem);
// The driver's log with its source references ("0:12(5): error: ..." from
// Mesa, "0(12) : error ..." and "ERROR: 0:12: ..." from others) turned into
// "PATH:LINE:..." with linesBefore subtracted from each line number; other
// log lines are put after "PATH: ".
std::string quobShaderLogInFile(const std::string& log, const char* path, int linesBefore);
