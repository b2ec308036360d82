// Reading OpenGL state and pixels back in tests.
#pragma once
#include <array>
#include <vector>

#include "common/glprocs.h"

inline GLint glInt(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

inline std::array<GLint, 4> glViewportNow()
{
    std::array<GLint, 4> v{};
    glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

inline std::array<GLfloat, 16> glMatrix(GLenum name)
{
    std::array<GLfloat, 16> m{};
    glGetFloatv(name, m.data());
    return m;
}

// RGBA bytes of one pixel of the bound read framebuffer.
inline std::array<int, 4> glPixel(int x, int y)
{
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

// One row of RGBA bytes of the bound read framebuffer.
inline std::vector<unsigned char> glRow(int y, int width)
{
    std::vector<unsigned char> row((size_t)width * 4);
    glReadPixels(0, y, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
    return row;
}

// Level 0 of a 2-D texture as floats of the given format.
inline std::vector<float> glTexels(GLuint texture, GLenum format, int count)
{
    std::vector<float> texels((size_t)count);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_FLOAT, texels.data());
    return texels;
}

// Transforms a point by a column-major matrix: the x, y, z, w it becomes.
inline std::array<double, 4> glTransform(const std::array<GLfloat, 16>& m, double x, double y, double z)
{
    std::array<double, 4> r{};
    for (int row = 0; row < 4; row++)
        r[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
    return r;
}
