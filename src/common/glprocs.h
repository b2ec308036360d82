// OpenGL for the engine: the GL and GLU headers plus one pointer per extension
// entry point, fetched at run time by the capability checks. Code calls the
// entry points by their usual names; the macros below route them through the
// fetched pointers, which stay null until their check has run.
#pragma once
// On Windows the GL headers need the system's declarations first.
#include "platform/win.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

// One row per entry point, expanded twice: as declarations below and as definitions in
// glprocs.cpp. X must be a macro taking (type, name) that supplies its own semicolon, since the
// rows carry none. It must use name only next to # or ##: by the time glprocs.cpp expands the
// list, the defines below are active, and a plain use would already read quob_glGenBuffersARB,
// while a pasted one still sees glGenBuffersARB. The type has to match the entry point exactly,
// because it fixes the arguments and calling convention of every call. Each row but the last ends
// in a backslash.
#define QUOB_GL_PROCS(X)                                              \
    X(PFNGLACTIVETEXTUREARBPROC, glActiveTextureARB)                  \
    X(PFNGLCLIENTACTIVETEXTUREARBPROC, glClientActiveTextureARB)      \
    X(PFNGLMULTITEXCOORD2FARBPROC, glMultiTexCoord2fARB)              \
    X(PFNGLMULTITEXCOORD3FARBPROC, glMultiTexCoord3fARB)              \
    X(PFNGLMULTITEXCOORD4FARBPROC, glMultiTexCoord4fARB)              \
    X(PFNGLTEXIMAGE3DPROC, glTexImage3D)                              \
    X(PFNGLCOPYTEXSUBIMAGE3DPROC, glCopyTexSubImage3D)                \
    X(PFNWGLCHOOSEPIXELFORMATARBPROC, wglChoosePixelFormatARB)        \
    X(PFNGLGENFRAMEBUFFERSEXTPROC, glGenFramebuffersEXT)              \
    X(PFNGLBINDFRAMEBUFFEREXTPROC, glBindFramebufferEXT)              \
    X(PFNGLGENRENDERBUFFERSEXTPROC, glGenRenderbuffersEXT)            \
    X(PFNGLBINDRENDERBUFFEREXTPROC, glBindRenderbufferEXT)            \
    X(PFNGLRENDERBUFFERSTORAGEEXTPROC, glRenderbufferStorageEXT)      \
    X(PFNGLFRAMEBUFFERTEXTURE2DEXTPROC, glFramebufferTexture2DEXT)    \
    X(PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC, glFramebufferRenderbufferEXT) \
    X(PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC, glCheckFramebufferStatusEXT) \
    X(PFNGLGENERATEMIPMAPEXTPROC, glGenerateMipmapEXT)                \
    X(PFNGLDRAWBUFFERSARBPROC, glDrawBuffersARB)                      \
    X(PFNGLCREATESHADEROBJECTARBPROC, glCreateShaderObjectARB)        \
    X(PFNGLSHADERSOURCEARBPROC, glShaderSourceARB)                    \
    X(PFNGLCOMPILESHADERARBPROC, glCompileShaderARB)                  \
    X(PFNGLCREATEPROGRAMOBJECTARBPROC, glCreateProgramObjectARB)      \
    X(PFNGLATTACHOBJECTARBPROC, glAttachObjectARB)                    \
    X(PFNGLLINKPROGRAMARBPROC, glLinkProgramARB)                      \
    X(PFNGLDELETEOBJECTARBPROC, glDeleteObjectARB)                    \
    X(PFNGLUSEPROGRAMOBJECTARBPROC, glUseProgramObjectARB)            \
    X(PFNGLGETOBJECTPARAMETERIVARBPROC, glGetObjectParameterivARB)    \
    X(PFNGLGETINFOLOGARBPROC, glGetInfoLogARB)                        \
    X(PFNGLGETUNIFORMLOCATIONARBPROC, glGetUniformLocationARB)        \
    X(PFNGLUNIFORM1FARBPROC, glUniform1fARB)                          \
    X(PFNGLUNIFORM2FARBPROC, glUniform2fARB)                          \
    X(PFNGLUNIFORM3FARBPROC, glUniform3fARB)                          \
    X(PFNGLUNIFORM1IARBPROC, glUniform1iARB)                          \
    X(PFNGLGENBUFFERSARBPROC, glGenBuffersARB)                        \
    X(PFNGLBINDBUFFERARBPROC, glBindBufferARB)                        \
    X(PFNGLBUFFERDATAARBPROC, glBufferDataARB)                        \
    X(PFNGLDELETEBUFFERSARBPROC, glDeleteBuffersARB)

// For the first row this yields extern PFNGLACTIVETEXTUREARBPROC quob_glActiveTextureARB; with the
// semicolon coming from here. The prefix keeps the variable apart from a function of the plain
// name that a GL header may declare. A new row also needs its own define below, or calls by the
// usual name will not go through the pointer. Calling through a pointer that is still null is
// undefined behaviour, so a check has to fetch it before the first call.
#define QUOB_DECLARE_PROC(type, name) extern type quob_##name;
// The defines that follow must stay after the GL includes, or prototypes in those headers would be
// renamed to quob_ names and clash with these variables. They take no parameters, so they replace
// the bare name wherever it stands as a token: glActiveTextureARB(GL_TEXTURE0_ARB) becomes a call
// through quob_glActiveTextureARB, and a test such as if (glTexImage3D) reads the pointer itself.
// String literals are untouched, so "glTexImage3D" keeps the driver's name for a lookup.
QUOB_GL_PROCS(QUOB_DECLARE_PROC)
#undef QUOB_DECLARE_PROC

#define glActiveTextureARB quob_glActiveTextureARB
#define glClientActiveTextureARB quob_glClientActiveTextureARB
#define glMultiTexCoord2fARB quob_glMultiTexCoord2fARB
#define glMultiTexCoord3fARB quob_glMultiTexCoord3fARB
#define glMultiTexCoord4fARB quob_glMultiTexCoord4fARB
#define glTexImage3D quob_glTexImage3D
#define glCopyTexSubImage3D quob_glCopyTexSubImage3D
#define wglChoosePixelFormatARB quob_wglChoosePixelFormatARB
#define glGenFramebuffersEXT quob_glGenFramebuffersEXT
#define glBindFramebufferEXT quob_glBindFramebufferEXT
#define glGenRenderbuffersEXT quob_glGenRenderbuffersEXT
#define glBindRenderbufferEXT quob_glBindRenderbufferEXT
#define glRenderbufferStorageEXT quob_glRenderbufferStorageEXT
#define glFramebufferTexture2DEXT quob_glFramebufferTexture2DEXT
#define glFramebufferRenderbufferEXT quob_glFramebufferRenderbufferEXT
#define glCheckFramebufferStatusEXT quob_glCheckFramebufferStatusEXT
#define glGenerateMipmapEXT quob_glGenerateMipmapEXT
#define glDrawBuffersARB quob_glDrawBuffersARB
#define glCreateShaderObjectARB quob_glCreateShaderObjectARB
#define glShaderSourceARB quob_glShaderSourceARB
#define glCompileShaderARB quob_glCompileShaderARB
#define glCreateProgramObjectARB quob_glCreateProgramObjectARB
#define glAttachObjectARB quob_glAttachObjectARB
#define glLinkProgramARB quob_glLinkProgramARB
#define glDeleteObjectARB quob_glDeleteObjectARB
#define glUseProgramObjectARB quob_glUseProgramObjectARB
#define glGetObjectParameterivARB quob_glGetObjectParameterivARB
#define glGetInfoLogARB quob_glGetInfoLogARB
#define glGetUniformLocationARB quob_glGetUniformLocationARB
#define glUniform1fARB quob_glUniform1fARB
#define glUniform2fARB quob_glUniform2fARB
#define glUniform3fARB quob_glUniform3fARB
#define glUniform1iARB quob_glUniform1iARB
#define glGenBuffersARB quob_glGenBuffersARB
#define glBindBufferARB quob_glBindBufferARB
#define glBufferDataARB quob_glBufferDataARB
#define glDeleteBuffersARB quob_glDeleteBuffersARB
