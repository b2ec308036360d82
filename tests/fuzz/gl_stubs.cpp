// The GL entry points the mesh builder and the texture upload call, as stubs
// that need no context: the harnesses link these before the system's GL. The
// stubs read the arrays they are given, so a bad size or index shows up under
// AddressSanitizer as it would inside a driver.
#include <cstddef>

#include <GL/gl.h>
#include <GL/glu.h>

#include "common/glprocs.h"

static volatile unsigned sink;

static void touch(const void* data, size_t bytes)
{
    const unsigned char* p = (const unsigned char*)data;
    unsigned sum = 0;
    for (size_t i = 0; i < bytes; i++)
        sum += p[i];
    sink = sum;
}

extern "C" {
GLuint glGenLists(GLsizei) { return 1; }
void glNewList(GLuint, GLenum) {}
void glEndList() {}
void glDeleteLists(GLuint, GLsizei) {}
void glPushAttrib(GLbitfield) {}
void glPopAttrib() {}
void glPushClientAttrib(GLbitfield) {}
void glPopClientAttrib() {}
void glEnableClientState(GLenum) {}
void glDisableClientState(GLenum) {}
void glVertexPointer(GLint, GLenum, GLsizei, const void*) {}
void glNormalPointer(GLenum, GLsizei, const void*) {}
void glTexCoordPointer(GLint, GLenum, GLsizei, const void*) {}
void glDrawElements(GLenum, GLsizei count, GLenum, const void* indices) { touch(indices, (size_t)count * 4); }
void glGenTextures(GLsizei n, GLuint* names)
{
    for (GLsizei i = 0; i < n; i++)
        names[i] = 1;
}
void glBindTexture(GLenum, GLuint) {}
// A small GL: pictures wider or taller than this are refused before decoding.
void glGetIntegerv(GLenum name, GLint* value) { *value = name == GL_MAX_TEXTURE_SIZE ? 2048 : 0; }
void glTexImage2D(GLenum, GLint, GLint, GLsizei width, GLsizei height, GLint, GLenum, GLenum, const void* pixels)
{
    touch(pixels, (size_t)width * height * 4);
}
GLint gluBuild2DMipmaps(GLenum, GLint, GLsizei width, GLsizei height, GLenum, GLenum, const void* pixels)
{
    touch(pixels, (size_t)width * height * 4);
    return 0;
}
}

static void APIENTRY clientActiveTexture(GLenum) {}

// Points the extension entry points the mesh builder calls at stubs.
void fuzzStubGL()
{
    glClientActiveTextureARB = clientActiveTexture;
}
