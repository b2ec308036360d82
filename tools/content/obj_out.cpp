/*
 * Builds the OBJ text in a string that the caller owns, each element function appending one
 * complete line, and writes it to disk in one go at the end. Numbers go through integer
 * fixed-point, so the output doesn't depend on the locale's decimal point. Nothing checks that
 * face indices refer to lines already appended.
 */
#include "obj_out.h"

#include <cmath>
#include <cstdio>

enum { POSITION_DECIMALS = 4, NORMAL_DECIMALS = 3 };

static void appendInt(std::string& out, long long value)
{
    char digits[24];
    int n = std::snprintf(digits, sizeof digits, "%lld", value);
    out.append(digits, n);
}

// " -12.345" with at most `decimals` decimals; trailing zeros and a bare point dropped.
static void appendNumber(std::string& out, float value, int decimals)
{
    long long scale = 1;
    for (int i = 0; i < decimals; i++)
        scale *= 10;
    // Rounding comes before the sign test, so a tiny negative prints as 0 and not -0. The scaled
    // value must be finite and fit a long long.
    long long fixed = std::llround((double)value * scale);
    out += ' ';
    if (fixed < 0) {
        out += '-';
        fixed = -fixed;
    }
    appendInt(out, fixed / scale);
    long long fraction = fixed % scale;
    if (fraction == 0)
        return;
    char digits[24];
    // Padding keeps the zeros after the point: 0.05 at four decimals gives fraction 500, then
    // "0500", then "05".
    std::snprintf(digits, sizeof digits, "%0*lld", decimals, fraction);
    std::string text = digits;
    // The fraction is not zero here, so a digit to stop at always exists.
    text.erase(text.find_last_not_of('0') + 1);
    out += '.';
    out += text;
}

void objLine(std::string& out, const char* text)
{
    out += text;
    out += '\n';
}

static void appendTriple(std::string& out, const char* kind, float x, float y, float z, int decimals)
{
    out += kind;
    appendNumber(out, x, decimals);
    appendNumber(out, y, decimals);
    appendNumber(out, z, decimals);
    out += '\n';
}

void objVertex(std::string& out, float x, float y, float z)
{
    appendTriple(out, "v", x, y, z, POSITION_DECIMALS);
}

void objTexcoord(std::string& out, float u, float v)
{
    out += "vt";
    appendNumber(out, u, POSITION_DECIMALS);
    appendNumber(out, v, POSITION_DECIMALS);
    out += '\n';
}

void objNormal(std::string& out, float x, float y, float z)
{
    appendTriple(out, "vn", x, y, z, NORMAL_DECIMALS);
}

void objFaceTextured(std::string& out, const int position[3], const int texcoord[3])
{
    out += 'f';
    for (int i = 0; i < 3; i++) {
        out += ' ';
        appendInt(out, position[i]);
        out += '/';
        appendInt(out, texcoord[i]);
    }
    out += '\n';
}

void objFaceNormals(std::string& out, const int position[3])
{
    out += 'f';
    for (int i = 0; i < 3; i++) {
        out += ' ';
        appendInt(out, position[i]);
        out += "//";
        appendInt(out, position[i]);
    }
    out += '\n';
}

bool objSave(const std::string& path, const std::string& text)
{
    // Binary mode keeps line feeds from becoming CR LF on Windows.
    FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Closing flushes buffered data, so a full disk may only show up here. A failed save can leave
    // a partial file behind.
    if (file && std::fclose(file) != 0)
        ok = false;
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}
