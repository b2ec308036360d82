// What OpenGL would rasterise, captured in feedback mode: the polygons drawn by
// a function, after clipping and culling, in window coordinates.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "common/glprocs.h"

struct FeedbackVertex {
    float x, y, z;
    float colour[4]; // only with GL_4D_COLOR_TEXTURE
    float tex[4];    // only with GL_4D_COLOR_TEXTURE
};
typedef std::vector<FeedbackVertex> FeedbackPolygon;

// type is GL_3D or GL_4D_COLOR_TEXTURE. Anything but polygons fails the test.
inline std::vector<FeedbackPolygon> glFeedbackPolygons(GLenum type, const std::function<void()>& draw)
{
    static std::vector<GLfloat> buffer(1 << 22);
    glFeedbackBuffer((GLsizei)buffer.size(), type, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    GLint used = glRenderMode(GL_RENDER);
    EXPECT_GE(used, 0) << "feedback buffer overflow";
    bool full = type == GL_4D_COLOR_TEXTURE;
    std::vector<FeedbackPolygon> polygons;
    for (GLint i = 0; i < used;) {
        if (buffer[i] != GL_POLYGON_TOKEN) {
            ADD_FAILURE() << "feedback token " << buffer[i] << " is not a polygon";
            break;
        }
        int n = (int)buffer[i + 1];
        i += 2;
        FeedbackPolygon polygon;
        for (int k = 0; k < n; k++) {
            const GLfloat* v = &buffer[i];
            FeedbackVertex out = {v[0], v[1], v[2], {}, {}};
            if (full) {
                for (int c = 0; c < 4; c++) {
                    out.colour[c] = v[4 + c];
                    out.tex[c] = v[8 + c];
                }
            }
            polygon.push_back(out);
            i += full ? 12 : 3;
        }
        polygons.push_back(polygon);
    }
    return polygons;
}
