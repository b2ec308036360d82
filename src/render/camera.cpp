/*
 * Loads the fixed-function matrices for a 3-D scene. A Camera record, such as the one
 * quobOrbitCamera fills, goes through quobApplyCamera to quobPerspective, and the view is then
 * multiplied onto the modelview matrix that was just reset.
 */
#include "render/camera.h"

#include <cmath>

#include "common/display.h"
#include "render/target.h"

void quobPerspective(float fov, float offsetX, float offsetY, float zNear, float zFar, float roll)
{
    quobSetViewport();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Being multiplied in first, the shift acts after the projection and moves the picture equally
    // at every depth.
    glTranslatef(offsetX, offsetY, 0);
    // A 4:3 display with letterbox 0.75 gives 1.333 / 0.75 = 1.778.
    gluPerspective(fov, (double)quobDisplay.aspect / (double)quobDisplay.letterbox, zNear, zFar);
    glRotatef(roll, 0, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void quobApplyCamera(const Camera* cam)
{
    quobPerspective(cam->fov, cam->offsetX, cam->offsetY, cam->zNear, cam->zFar, cam->roll);
    gluLookAt(cam->eye.x, cam->eye.y, cam->eye.z, cam->target.x, cam->target.y, cam->target.z, cam->up.x, cam->up.y,
              cam->up.z);
}

Camera quobOrbitCamera(float rot, float dist)
{
    double angle = rot * QUOB_PI;
    Camera cam = {};
    cam.eye.x = (float)(std::sin(angle) * dist);
    cam.eye.z = (float)(std::cos(angle) * dist);
    cam.up.y = 1.0f;
    cam.zNear = 0.1f;
    cam.zFar = 1000.0f;
    cam.fov = 90.0f;
    return cam;
}

void quobFog(const Color4* colour, float start, float end)
{
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_DENSITY, 1.0f);
    // Without a colour the previous fog colour stays.
    if (colour)
        glFogfv(GL_FOG_COLOR, &colour->r);
    glFogf(GL_FOG_START, start);
    glFogf(GL_FOG_END, end);
    glHint(GL_FOG_HINT, GL_DONT_CARE);
}
