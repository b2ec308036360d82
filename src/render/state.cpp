/*
 * Sets the fixed-function GL state that drawing starts from. quobResetState establishes the full
 * baseline and quobResetStateLight a shorter one through quobSetMode, which translates a flag word
 * into culling, depth, blending and stencil. Flat drawing goes through quobBegin2D, normally
 * between quobPushState and quobPopState so that the caller's state returns. GL itself holds the
 * state, so the order of calls decides the result.
 */
#include "render/state.h"

#include "render/target.h"

const Color4 quobClearColor = {0.0f, 0.0f, 0.0f, 1.0f};
const Color4 quobTexEnvColor = {1.0f, 1.0f, 1.0f, 1.0f};

static void quobResetMaterial()
{
    // These match GL's initial material except for ambient, which GL starts at 0.2 grey.
    const GLfloat ambient[] = {0, 0, 0, 1}, diffuse[] = {0.8f, 0.8f, 0.8f, 1}, black[] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
}

static void quobTexGenOff()
{
    glDisable(GL_TEXTURE_GEN_Q);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
}

static void quobCullBackFaces()
{
    glFrontFace(GL_CCW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
}

void quobResetState(const Color4* clear)
{
    quobCullBackFaces();
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_FOG);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    quobTexGenOff();
    glShadeModel(GL_SMOOTH);
    glEnable(GL_NORMALIZE);
    glDisable(GL_AUTO_NORMAL);
    glEnable(GL_ALPHA_TEST);
    // The test is enabled but passes everything until a blend mode changes the function.
    glAlphaFunc(GL_ALWAYS, 0.0f);
    const GLenum off[] = {GL_COLOR_MATERIAL, GL_DITHER, GL_LINE_SMOOTH, GL_POLYGON_SMOOTH, GL_POINT_SMOOTH,
                          GL_SCISSOR_TEST, GL_STENCIL_TEST, GL_LINE_STIPPLE, GL_INDEX_LOGIC_OP};
    for (GLenum cap : off)
        glDisable(cap);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    for (int i = 0; i < 6; i++)
        glDisable(GL_CLIP_PLANE0 + i);
    glColor4f(1, 1, 1, 1);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    quobResetMaterial();
    quobDisableTexUnits();
    // The clear comes last because glClear obeys the write masks and the scissor test set above.
    if (clear)
        quobClearFrame(clear);
}

void quobResetStateLight(const Color4* clear)
{
    quobCullBackFaces();
    // Unlike the full reset, mode 0 leaves the depth function at GL_LESS and the alpha test off.
    // It also turns depth writes on, which the clear below needs.
    quobSetMode(0);
    quobDisableTexUnits();
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glColor4f(1, 1, 1, 1);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (clear)
        quobClearFrame(clear);
}

void quobClearFrame(const Color4* clear)
{
    quobSetViewport();
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    // glClear is not limited by the viewport, so the letterbox bands are cleared too.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The blend bits in the order they are tested; the first one set wins.
struct BlendMode {
    int bit;
    GLenum src, dst;
    bool alphaTest;
};
// With QUOB_ADD and QUOB_ALPHA both set, the first row applies and the alpha test stays off.
static const BlendMode blendModes[] = {
    {QUOB_ADD, GL_ONE, GL_ONE, false},
    {QUOB_INVMUL, GL_ZERO, GL_ONE_MINUS_SRC_COLOR, false},
    {QUOB_INVDSTADD, GL_ONE_MINUS_DST_COLOR, GL_ONE, false},
    {QUOB_MUL, GL_ZERO, GL_SRC_COLOR, false},
    {QUOB_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, true},
    {QUOB_ALPHAADD, GL_SRC_ALPHA, GL_ONE, true},
    {QUOB_INVALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, false},
    {QUOB_INVDSTALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA, false},
    {QUOB_DSTALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, false},
    {QUOB_SCREEN, GL_ONE, GL_ONE_MINUS_SRC_COLOR, false},
    {QUOB_INVDIFF, GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR, false},
};

static void quobSetBlend(int flags)
{
    for (const BlendMode& mode : blendModes) {
        if (!(flags & mode.bit))
            continue;
        glEnable(GL_BLEND);
        glBlendFunc(mode.src, mode.dst);
        // Replaces the GL_LESS from quobSetMode, so a blended pass can be laid over geometry of
        // equal depth.
        glDepthFunc(GL_LEQUAL);
        if (mode.alphaTest) {
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(GL_GREATER, 0.0f);
        }
        return;
    }
    glDisable(GL_BLEND);
}

void quobSetMode(int flags)
{
    if (flags & QUOB_NOCULL) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(flags & QUOB_CULLFRONT ? GL_FRONT : GL_BACK);
    }
    // QUOB_NODEPTH takes precedence, and QUOB_NODEPTHWRITE is then not looked at.
    if (flags & QUOB_NODEPTH) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    } else {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(flags & QUOB_NODEPTHWRITE ? GL_FALSE : GL_TRUE);
    }
    // These two defaults must come before quobSetBlend, which overrides them for some modes.
    glDepthFunc(GL_LESS);
    glDisable(GL_ALPHA_TEST);
    quobSetBlend(flags);
    glShadeModel(GL_SMOOTH);
    // Without the bit the stencil state is left as it was; quobResetState turns the test off.
    // GL_DECR stops at 0.
    if (flags & QUOB_STENCILDEC) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 1, 0xFFFFFFFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
    }
}

void quobBegin2D(int flags)
{
    // Culling and depth are forced off whatever the caller passes; the blend bits still count.
    quobSetMode(flags | QUOB_NOCULL | QUOB_NODEPTH);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    // Coordinate generation belongs to the active texture unit, so only that unit is changed.
    quobTexGenOff();
    glShadeModel(GL_SMOOTH);
    glDisable(GL_AUTO_NORMAL);
    quobOrtho();
}

void quobOrtho()
{
    quobSetViewport();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Near 1 and far -1 make this the identity matrix, so x, y and z pass through with their signs
    // kept.
    glOrtho(-1, 1, -1, 1, 1, -1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void quobDisableTexUnits()
{
    // Counting down leaves unit 0 active, which later texture calls rely on.
    for (int unit = 3; unit >= 0; unit--) {
        glActiveTextureARB(GL_TEXTURE0_ARB + unit);
        glDisable(GL_TEXTURE_3D);
        glDisable(GL_TEXTURE_2D);
    }
}

static void quobPushMatrixOf(GLenum mode)
{
    glMatrixMode(mode);
    glPushMatrix();
}

static void quobPopMatrixOf(GLenum mode)
{
    glMatrixMode(mode);
    glPopMatrix();
}

void quobPushState()
{
    // Attributes do not include the matrices themselves, hence the separate pushes. GL guarantees
    // only two entries on the projection and texture stacks, so nesting must stay shallow.
    glPushAttrib(QUOB_SAVED_ATTRIBS);
    quobPushMatrixOf(GL_TEXTURE);
    quobPushMatrixOf(GL_PROJECTION);
    quobPushMatrixOf(GL_MODELVIEW);
}

void quobPopState()
{
    // Settle pending vertex attributes first: Mesa otherwise writes them over the
    // restored current colour when the pop changes an enable.
    GLfloat current[4];
    glGetFloatv(GL_CURRENT_COLOR, current);
    glPopAttrib();
    quobPopMatrixOf(GL_TEXTURE);
    quobPopMatrixOf(GL_PROJECTION);
    // Modelview is popped last, so the matrix mode ends there whatever it was before the push.
    quobPopMatrixOf(GL_MODELVIEW);
}

void quobDrawScreenQuad()
{
    static const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    glBegin(GL_QUADS);
    for (const float* c : corners) {
        // Units 0 and 1 get the same coordinates, so two textures can be combined. Corner (1, 0)
        // lands on (1, -1), the lower right.
        glMultiTexCoord2fARB(GL_TEXTURE0_ARB, c[0], c[1]);
        glMultiTexCoord2fARB(GL_TEXTURE1_ARB, c[0], c[1]);
        glVertex2f(c[0] * 2 - 1, c[1] * 2 - 1);
    }
    glEnd();
}
