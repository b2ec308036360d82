/*
 * Opens the shared window and context, then runs the capability checks in order; the flag is set
 * last, so a failed assertion, which returns early, leaves it unset.
 */
#include "gl_fixture.h"

#include <gtest/gtest.h>

#include "common/display.h"
#include "common/winproc.h"
#include "glcaps/caps.h"
#include "platform/window.h"

void glTestContext(int width, int height)
{
    static bool open = false;
    if (open)
        return;
    quobUseVirtualDisplay(width, height);
    quobDisplay = DisplaySettings{width, height, 0, 0, 1.7777778f, 1.0f, 0, 0};
    ASSERT_NE(quobOpenWindow(0, 16, "QUOB", 0, 0, quobWindowProc), nullptr);
    quobCheckCaps();
    quobInitFBO();
    quobInitGLSL();
    quobCheckAlpha();
    ASSERT_NE(quobGLContext, nullptr);
    open = true;
}
