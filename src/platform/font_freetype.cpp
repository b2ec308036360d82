// Outline fonts on fontconfig (finding the font), FreeType (its outlines) and
// the GLU tessellator (the solid faces).
#include "platform/font.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

// Unicode code points of Windows-1252 codes 0x80..0x9F; 0 where the code page
// has no character. Every other code is its own code point (Latin-1).
static const uint16_t cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

static uint32_t quobCodePoint(int code)
{
    return code >= 0x80 && code <= 0x9F ? cp1252High[code - 0x80] : (uint32_t)code;
}

// A point of a flattened outline, in font units, as the tessellator takes it.
struct FontPoint {
    GLdouble xyz[3];
};
typedef std::vector<std::vector<FontPoint>> Contours;

static bool quobFindFontFile(const char* face, std::string* path, int* index)
{
    if (!FcInit())
        return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)face);
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8* file = nullptr;
    bool found = match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    if (found) {
        *path = (const char*)file;
        if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch)
            *index = 0;
    }
    if (match)
        FcPatternDestroy(match);
    return found;
}

// Cuts the outline's curves into chords while FreeType walks it.
struct Flattener {
    Contours contours;
    double tolerance; // largest distance of a chord from its curve, font units
};

static void quobAddPoint(Flattener* f, double x, double y)
{
    std::vector<FontPoint>& contour = f->contours.back();
    if (!contour.empty() && contour.back().xyz[0] == x && contour.back().xyz[1] == y)
        return;
    contour.push_back({{x, y, 0.0}});
}

static int quobMoveTo(const FT_Vector* to, void* user)
{
    Flattener* f = (Flattener*)user;
    f->contours.emplace_back();
    quobAddPoint(f, to->x, to->y);
    return 0;
}

static int quobLineTo(const FT_Vector* to, void* user)
{
    quobAddPoint((Flattener*)user, to->x, to->y);
    return 0;
}

// Chords needed so that none strays further than the tolerance from a curve
// whose second derivative never exceeds bend.
static int quobChordCount(double bend, double tolerance)
{
    double n = std::ceil(std::sqrt(bend / (8.0 * tolerance)));
    return (int)std::clamp(n, 1.0, 256.0);
}

static int quobConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    Flattener* f = (Flattener*)user;
    const FontPoint& from = f->contours.back().back();
    double x0 = from.xyz[0], y0 = from.xyz[1];
    double bend = 2.0 * std::hypot(x0 - 2.0 * control->x + to->x, y0 - 2.0 * control->y + to->y);
    int n = quobChordCount(bend, f->tolerance);
    for (int i = 1; i <= n; i++) {
        double t = (double)i / n, s = 1.0 - t;
        quobAddPoint(f, s * s * x0 + 2 * s * t * control->x + t * t * to->x,
                     s * s * y0 + 2 * s * t * control->y + t * t * to->y);
    }
    return 0;
}

static int quobCubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    Flattener* f = (Flattener*)user;
    const FontPoint& from = f->contours.back().back();
    double x0 = from.xyz[0], y0 = from.xyz[1];
    double bend = 6.0 * std::max(std::hypot(x0 - 2.0 * c1->x + c2->x, y0 - 2.0 * c1->y + c2->y),
                                 std::hypot(c1->x - 2.0 * c2->x + to->x, c1->y - 2.0 * c2->y + to->y));
    int n = quobChordCount(bend, f->tolerance);
    for (int i = 1; i <= n; i++) {
        double t = (double)i / n, s = 1.0 - t;
        double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
        quobAddPoint(f, a * x0 + b * c1->x + c * c2->x + d * to->x, a * y0 + b * c1->y + c * c2->y + d * to->y);
    }
    return 0;
}

// The glyph's contours as closed polygons (the last point is not repeated);
// contours too small to enclose anything are dropped.
static Contours quobFlattenOutline(FT_Outline* outline, double tolerance)
{
    static const FT_Outline_Funcs funcs = {quobMoveTo, quobLineTo, quobConicTo, quobCubicTo, 0, 0};
    Flattener f = {{}, tolerance};
    FT_Outline_Decompose(outline, &funcs, &f);
    Contours closed;
    for (std::vector<FontPoint>& contour : f.contours) {
        if (contour.size() > 1 && contour.front().xyz[0] == contour.back().xyz[0] &&
            contour.front().xyz[1] == contour.back().xyz[1])
            contour.pop_back();
        if (contour.size() >= 3)
            closed.push_back(std::move(contour));
    }
    return closed;
}

// The tessellator's output: triangles only, three points each.
struct Tessellation {
    std::vector<const FontPoint*> corners;
    std::deque<FontPoint> crossings; // points made where contours cross
};

static void GLAPIENTRY quobTessBegin(GLenum type, void* data) {}
static void GLAPIENTRY quobTessEdgeFlag(GLboolean flag, void* data) {}

static void GLAPIENTRY quobTessVertex(void* vertex, void* data)
{
    ((Tessellation*)data)->corners.push_back((const FontPoint*)vertex);
}

static void GLAPIENTRY quobTessCombine(GLdouble coords[3], void* vertices[4], GLfloat weights[4], void** out,
                                       void* data)
{
    Tessellation* t = (Tessellation*)data;
    t->crossings.push_back({{coords[0], coords[1], 0.0}});
    *out = &t->crossings.back();
}

// Triangles covering every point of non-zero winding: TrueType's clockwise
// outer contours and counter-clockwise holes (or the reverse) both leave the
// holes open.
static void quobTessellate(GLUtesselator* tess, Contours& contours, Tessellation* out)
{
    gluTessBeginPolygon(tess, out);
    for (std::vector<FontPoint>& contour : contours) {
        gluTessBeginContour(tess);
        for (FontPoint& p : contour)
            gluTessVertex(tess, p.xyz, &p);
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
}

static GLUtesselator* quobNewTessellator()
{
    GLUtesselator* tess = gluNewTess();
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, (_GLUfuncptr)quobTessBegin);
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, (_GLUfuncptr)quobTessEdgeFlag);
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, (_GLUfuncptr)quobTessVertex);
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, (_GLUfuncptr)quobTessCombine);
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, 0, 0, 1);
    return tess;
}

static double quobTwiceArea(const FontPoint* a, const FontPoint* b, const FontPoint* c)
{
    return (b->xyz[0] - a->xyz[0]) * (c->xyz[1] - a->xyz[1]) - (b->xyz[1] - a->xyz[1]) * (c->xyz[0] - a->xyz[0]);
}

static void quobVertex(const FontPoint* p, double scale, double z)
{
    glVertex3d(p->xyz[0] * scale, p->xyz[1] * scale, z);
}

// The front face at z = 0 and the back face at z = -depth, each counter-clockwise
// seen from its side.
static void quobEmitFaces(const Tessellation& t, double scale, double depth)
{
    std::vector<const FontPoint*> front;
    for (size_t i = 0; i + 2 < t.corners.size(); i += 3) {
        const FontPoint *a = t.corners[i], *b = t.corners[i + 1], *c = t.corners[i + 2];
        double area = quobTwiceArea(a, b, c);
        if (area == 0)
            continue;
        front.insert(front.end(), {a, area > 0 ? b : c, area > 0 ? c : b});
    }
    glBegin(GL_TRIANGLES);
    glNormal3f(0, 0, 1);
    for (const FontPoint* p : front)
        quobVertex(p, scale, 0.0);
    glNormal3f(0, 0, -1);
    for (size_t i = 0; i < front.size(); i += 3) {
        quobVertex(front[i], scale, -depth);
        quobVertex(front[i + 2], scale, -depth);
        quobVertex(front[i + 1], scale, -depth);
    }
    glEnd();
}

// One quad per contour edge from z = 0 to z = -depth, facing away from the
// filled side of the edge.
static void quobEmitWalls(const Contours& contours, bool filledOnRight, double scale, double depth)
{
    glBegin(GL_QUADS);
    for (const std::vector<FontPoint>& contour : contours) {
        for (size_t i = 0; i < contour.size(); i++) {
            const FontPoint* p0 = &contour[i];
            const FontPoint* p1 = &contour[(i + 1) % contour.size()];
            double dx = p1->xyz[0] - p0->xyz[0], dy = p1->xyz[1] - p0->xyz[1];
            double length = std::hypot(dx, dy);
            double nx = -dy / length, ny = dx / length; // left of the edge
            const FontPoint* quad[4] = {p0, p1, p1, p0};
            double z[4] = {0.0, 0.0, -depth, -depth};
            if (!filledOnRight) {
                nx = -nx;
                ny = -ny;
                std::swap(quad[1], quad[3]);
                std::swap(z[1], z[3]);
            }
            glNormal3d(nx, ny, 0.0);
            for (int k = 0; k < 4; k++)
                quobVertex(quad[k], scale, z[k]);
        }
    }
    glEnd();
}

// The measures of the loaded glyph, in em units.
static GLYPHMETRICSFLOAT quobGlyphMetrics(const FT_Glyph_Metrics& m, double scale)
{
    GLYPHMETRICSFLOAT g;
    g.gmfBlackBoxX = (float)(m.width * scale);
    g.gmfBlackBoxY = (float)(m.height * scale);
    g.gmfptGlyphOrigin = {(float)(m.horiBearingX * scale), (float)(m.horiBearingY * scale)};
    g.gmfCellIncX = (float)(m.horiAdvance * scale);
    g.gmfCellIncY = 0.0f;
    return g;
}

struct FontBuild {
    FT_Face face;
    GLUtesselator* tess;
    double scale;     // em units per font unit
    double tolerance; // font units
    double depth;     // em units
};

// The solid letter of the loaded glyph.
static void quobEmitGlyph(const FontBuild& b, FT_Outline* outline)
{
    Contours contours = quobFlattenOutline(outline, b.tolerance);
    Tessellation t;
    quobTessellate(b.tess, contours, &t);
    quobEmitFaces(t, b.scale, b.depth);
    bool filledOnRight = FT_Outline_Get_Orientation(outline) == FT_ORIENTATION_TRUETYPE;
    quobEmitWalls(contours, filledOnRight, b.scale, b.depth);
}

// A code without a glyph draws nothing and advances by the missing glyph.
static void quobBuildGlyphList(const FontBuild& b, int code, unsigned list, GLYPHMETRICSFLOAT* metrics)
{
    FT_UInt glyph = FT_Get_Char_Index(b.face, quobCodePoint(code));
    bool loaded = FT_Load_Glyph(b.face, glyph, FT_LOAD_NO_SCALE) == 0;
    GLYPHMETRICSFLOAT m = {};
    if (loaded)
        m = quobGlyphMetrics(b.face->glyph->metrics, b.scale);
    if (glyph == 0)
        m = {0, 0, {0, 0}, m.gmfCellIncX, 0};
    *metrics = m;
    glNewList(list, GL_COMPILE);
    if (loaded && glyph != 0 && b.face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
        quobEmitGlyph(b, &b.face->glyph->outline);
    glTranslatef(m.gmfCellIncX, 0.0f, 0.0f);
    glEndList();
}

int quobUseFontOutlines(const char* face, int first, int count, unsigned listBase, float deviation,
                        float extrusion, GLYPHMETRICSFLOAT* metrics)
{
    std::string path;
    int index = 0;
    if (first < 0 || count < 0 || first + count > 256 || !quobFindFontFile(face, &path, &index))
        return 0;
    FT_Library library;
    if (FT_Init_FreeType(&library))
        return 0;
    FontBuild b = {};
    int built = 0;
    if (FT_New_Face(library, path.c_str(), index, &b.face) == 0) {
        if (FT_IS_SCALABLE(b.face)) {
            FT_Select_Charmap(b.face, FT_ENCODING_UNICODE);
            b.scale = 1.0 / b.face->units_per_EM;
            b.tolerance = deviation > 0 ? deviation * b.face->units_per_EM : 1.0;
            b.depth = extrusion;
            b.tess = quobNewTessellator();
            for (int i = 0; i < count; i++)
                quobBuildGlyphList(b, first + i, listBase + i, &metrics[i]);
            gluDeleteTess(b.tess);
            built = 1;
        }
        FT_Done_Face(b.face);
    }
    if (!built)
        fprintf(stderr, "QUOB: no outlines in \"%s\", the font found for \"%s\"\n", path.c_str(), face);
    FT_Done_FreeType(library);
    return built;
}
