/*
 * Checks the extension lookup against made-up strings by pointing the capability query at a fake
 * getString, without opening an OpenGL context.
 */
#include <gtest/gtest.h>

#include "glcaps/caps.h"

static const char* fakeExtensions = nullptr;

static const GLubyte* fakeGetString(GLenum)
{
    return (const GLubyte*)fakeExtensions;
}

TEST(HasExtension, MatchesWholeTokensOnly)
{
    // GL_ARB_shadow must not be found inside GL_ARB_shadow_ambient or XGL_ARB_shadow, and a null
    // or empty string on either side gives 0.
    struct Case {
        const char* extensions;
        const char* name;
        int expected;
    } cases[] = {
        {"GL_ARB_multitexture GL_ARB_shadow", "GL_ARB_shadow", 1},
        {"GL_ARB_multitexture GL_ARB_shadow ", "GL_ARB_shadow", 1},
        {"GL_ARB_shadow", "GL_ARB_shadow", 1},
        {"GL_ARB_shadow_ambient", "GL_ARB_shadow", 0},
        {"GL_ARB_shadow_ambient GL_EXT_x", "GL_ARB_shadow", 0},
        {"XGL_ARB_shadow", "GL_ARB_shadow", 0},
        {"GL_ARB_shadow", "GL_ARB_shado", 0},
        {"gl_arb_shadow", "GL_ARB_shadow", 0},
        {"GL_A  GL_B", "GL_B", 1},
        {"", "GL_ARB_shadow", 0},
        {nullptr, "GL_ARB_shadow", 0},
        {"GL_ARB_shadow", nullptr, 0},
        {"GL_ARB_shadow", "", 0},
    };
    quobCapsQuery.getString = fakeGetString;
    for (const Case& c : cases) {
        fakeExtensions = c.extensions;
        EXPECT_EQ(quobHasExtension(c.name), c.expected)
            << "\"" << (c.extensions ? c.extensions : "(null)") << "\" / " << (c.name ? c.name : "(null)");
    }
    // quobCapsQuery outlives the test, so the fake must not stay in it.
    quobCapsQueryReset();
}
