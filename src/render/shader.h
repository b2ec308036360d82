// GLSL programs: a vertex and a fragment shader read from two text files,
// compiled and linked through the ARB shader objects, and textures bound to a
// program's sampler uniforms.
//
// A failed compile or link is fatal. In the developer mode, where the fatal box
// returns, quobLoadShader reads both files again and retries until the pair
// links, so a shader can be fixed on disk while the box is open.
#pragma once
#include "common/glprocs.h"

// A linked program object.
typedef GLhandleARB ShaderProgram;

// Reads, compiles and links the pair; never 0 on return. The name is only used
// in messages, where the two paths follow it in brackets; the header goes
// before each source, followed by a line feed.
ShaderProgram quobLoadShader(const char* name, const char* vsPath, const char* fsPath, const char* header);
// Compiles both texts (each as header, line feed, text) and links them; 0 when
// linking failed (after "Error linking shader NAME\nLOG").
ShaderProgram quobLinkShader(const char* name, const char* vsText, const char* fsText, const char* header);
// The shader object, also when compiling failed (after "Error compiling shader
// NAME [VS]: LOG", or [FS] for a fragment shader).
GLhandleARB quobCompileShader(GLenum type, const char* name, const char* source);
// The same two steps without reporting, for callers that decide for themselves
// what a failure means: 1 when the shader compiled (the program linked), else
// 0 with the driver's log in log (at most logSize bytes). The shader object
// is made in either case.
int quobTryCompileShader(GLenum type, const char* source, GLhandleARB* shader, char* log, int logSize);
int quobTryLinkProgram(GLhandleARB program, char* log, int logSize);

// For the current program: the sampler uniform := unit; on that unit (0 for
// anything outside 1..7), made active and client-active, the target enabled,
// the texture bound and set up from flags (quobSetTexParams), and the texture
// matrix reset. The unit stays active.
void quobBindSampler(ShaderProgram program, const char* uniformName, GLuint texture, int unit, GLenum target,
                     int flags);
