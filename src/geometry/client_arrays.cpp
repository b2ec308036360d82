/*
 * Switches off the client-side arrays so that later draws don't read old pointers.
 */
#include "geometry/client_arrays.h"

#include "common/glprocs.h"

void quobResetClientArrays()
{
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    // Unit 0 comes last and so stays active.
    const int units[] = {7, 3, 2, 1, 0};
    for (int unit : units) {
        glClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
}
