#include "geometry/obj_numbers.h"

#include <cstdint>
#include <cstdio>

enum {
    EXACT_MANTISSA = 1 << 24, // every integer below this is a float
    MAX_POWER = 10,           // and so is every power of ten up to this
    MAX_SIGNIFICANT = 18,     // digits that fit a 64-bit integer
    MAX_EXPONENT_DIGITS = 4
};

static const float powersOfTen[MAX_POWER + 1] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                                 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

struct DataShape {
    const char* format;
    const char* keyword;
    int count;
};

static const DataShape dataShapes[] = {
    {"v %f %f %f", "v", 3},
    {"vt %f %f", "vt", 2},
    {"vn %f %f %f", "vn", 3},
};

// Each corner's fields: which index (0 position, 1 texture, 2 normal) and the
// text in front of it.
struct FaceShape {
    const char* format;
    int fields;
    int slot[3];
    const char* separator[3];
};

static const FaceShape faceShapes[] = {
    {"f %i %i %i", 1, {0}, {""}},
    {"f %i/%i %i/%i %i/%i", 2, {0, 1}, {"", "/"}},
    {"f %i//%i %i//%i %i//%i", 2, {0, 2}, {"", "//"}},
    {"f %i/%i/%i %i/%i/%i %i/%i/%i", 3, {0, 1, 2}, {"", "/", "/"}},
};

ObjFaceFormat quobObjBlockFaceFormat(bool texcoords, bool normals)
{
    return texcoords ? (normals ? QUOB_FACE_PTN : QUOB_FACE_PT) : (normals ? QUOB_FACE_PN : QUOB_FACE_P);
}

int quobObjFaceIndices(ObjFaceFormat format)
{
    return 3 * faceShapes[format].fields;
}

const char* quobObjDataFormat(ObjDataFormat format)
{
    return dataShapes[format].format;
}

const char* quobObjFaceFormat(ObjFaceFormat format)
{
    return faceShapes[format].format;
}

// White space as sscanf knows it in the C locale.
static bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

static bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

static const char* skipSpace(const char* s)
{
    while (isSpace(*s))
        s++;
    return s;
}

// The text at s if it starts with prefix, the text after the prefix; else null.
static const char* skipText(const char* s, const char* prefix)
{
    for (; *prefix; prefix++, s++)
        if (*s != *prefix)
            return nullptr;
    return s;
}

struct Decimal {
    uint64_t mantissa;
    int exponent; // value = mantissa * 10^exponent
    int significant;
};

// Appends one digit; false when there are more significant digits than fit.
static bool addDigit(Decimal* d, int digit)
{
    if (d->mantissa == 0 && digit == 0)
        return true;
    if (++d->significant > MAX_SIGNIFICANT)
        return false;
    d->mantissa = d->mantissa * 10 + (uint64_t)digit;
    return true;
}

// "e", an optional sign and up to a few digits; null on anything else, which
// sscanf would read in its own way.
static const char* readExponent(const char* s, int* exponent)
{
    int sign = 1;
    if (*s == '-' || *s == '+')
        sign = *s++ == '-' ? -1 : 1;
    int value = 0, digits = 0;
    for (; isDigit(*s); s++) {
        if (++digits > MAX_EXPONENT_DIGITS)
            return nullptr;
        value = value * 10 + (*s - '0');
    }
    if (digits == 0)
        return nullptr;
    *exponent += sign * value;
    return s;
}

// The digits, point and exponent of an unsigned decimal number; null when it
// has no digit, too many, or a malformed exponent.
static const char* readDecimal(const char* s, Decimal* d)
{
    *d = Decimal{0, 0, 0};
    bool any = false;
    for (; isDigit(*s); s++, any = true)
        if (!addDigit(d, *s - '0'))
            return nullptr;
    if (*s == '.')
        for (s++; isDigit(*s); s++, any = true) {
            if (!addDigit(d, *s - '0'))
                return nullptr;
            d->exponent--;
        }
    if (!any)
        return nullptr;
    if (*s == 'e' || *s == 'E')
        s = readExponent(s + 1, &d->exponent);
    return s;
}

// The float of a decimal when one division or multiplication of two exact
// floats gives it, rounded once as the correctly rounded conversion is.
static bool exactFloat(Decimal d, float* out)
{
    if (d.mantissa == 0) {
        *out = 0.0f;
        return true;
    }
    while (d.mantissa % 10 == 0) {
        d.mantissa /= 10;
        d.exponent++;
    }
    if (d.mantissa >= EXACT_MANTISSA || d.exponent < -MAX_POWER || d.exponent > MAX_POWER)
        return false;
    float m = (float)d.mantissa;
    *out = d.exponent < 0 ? m / powersOfTen[-d.exponent] : m * powersOfTen[d.exponent];
    return true;
}

// One "%f" at s (white space first); null when sscanf is needed for it.
static const char* readFloat(const char* s, float* out)
{
    s = skipSpace(s);
    bool negative = *s == '-';
    if (*s == '-' || *s == '+')
        s++;
    Decimal d;
    s = readDecimal(s, &d);
    float value;
    if (!s || !(*s == 0 || isSpace(*s)) || !exactFloat(d, &value))
        return nullptr;
    *out = negative ? -value : value;
    return s;
}

static int digitValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

// One "%i" at s (white space first): decimal, octal after a leading 0, or
// hexadecimal after 0x, of few enough digits to fit an int; it must end the
// line or stand before white space or "/". Null when sscanf is needed.
static const char* readIndex(const char* s, int* out)
{
    s = skipSpace(s);
    bool negative = *s == '-';
    if (*s == '-' || *s == '+')
        s++;
    int base = 10, maxDigits = 9;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        maxDigits = 7;
        s += 2;
    } else if (s[0] == '0') {
        base = 8;
    }
    int value = 0, digits = 0;
    for (; digitValue(*s) < base; s++) {
        if (++digits > maxDigits)
            return nullptr;
        value = value * base + digitValue(*s);
    }
    if (digits == 0 || !(*s == 0 || *s == '/' || isSpace(*s)))
        return nullptr;
    *out = negative ? -value : value;
    return s;
}

// The fast reading of a data line; -1 when sscanf has to read it.
static int scanDataFast(const char* line, const DataShape& shape, Vec3* out)
{
    const char* s = skipText(line, shape.keyword);
    if (!s)
        return -1;
    float v[3];
    int n = 0;
    for (; n < shape.count; n++) {
        if (*skipSpace(s) == 0 && n > 0)
            break; // the line ends: sscanf stops here too
        s = readFloat(s, &v[n]);
        if (!s)
            return -1;
    }
    float* xyz[3] = {&out->x, &out->y, &out->z};
    for (int k = 0; k < n; k++)
        *xyz[k] = v[k];
    return n;
}

int quobObjScanDataSlow(const char* line, ObjDataFormat format, Vec3* out)
{
    return sscanf(line, dataShapes[format].format, &out->x, &out->y, &out->z);
}

int quobObjScanData(const char* line, ObjDataFormat format, Vec3* out)
{
    int n = scanDataFast(line, dataShapes[format], out);
    return n >= 0 ? n : quobObjScanDataSlow(line, format, out);
}

// The fast reading of a whole face line; false when sscanf has to read it.
static bool scanFaceFast(const char* line, const FaceShape& shape, int idx[3][3])
{
    const char* s = skipText(line, "f");
    int read[3][3];
    for (int k = 0; s && k < 3; k++)
        for (int j = 0; s && j < shape.fields; j++) {
            s = skipText(s, shape.separator[j]);
            if (s)
                s = readIndex(s, &read[k][shape.slot[j]]);
        }
    if (!s)
        return false;
    for (int k = 0; k < 3; k++)
        for (int j = 0; j < shape.fields; j++)
            idx[k][shape.slot[j]] = read[k][shape.slot[j]];
    return true;
}

int quobObjScanFaceSlow(const char* line, ObjFaceFormat format, int idx[3][3])
{
    const char* f = faceShapes[format].format;
    switch (format) {
    case QUOB_FACE_P:
        return sscanf(line, f, &idx[0][0], &idx[1][0], &idx[2][0]);
    case QUOB_FACE_PT:
        return sscanf(line, f, &idx[0][0], &idx[0][1], &idx[1][0], &idx[1][1], &idx[2][0], &idx[2][1]);
    case QUOB_FACE_PN:
        return sscanf(line, f, &idx[0][0], &idx[0][2], &idx[1][0], &idx[1][2], &idx[2][0], &idx[2][2]);
    default:
        return sscanf(line, f, &idx[0][0], &idx[0][1], &idx[0][2], &idx[1][0], &idx[1][1], &idx[1][2], &idx[2][0],
                      &idx[2][1], &idx[2][2]);
    }
}

int quobObjScanFace(const char* line, ObjFaceFormat format, int idx[3][3])
{
    const FaceShape& shape = faceShapes[format];
    return scanFaceFast(line, shape, idx) ? quobObjFaceIndices(format) : quobObjScanFaceSlow(line, format, idx);
}
