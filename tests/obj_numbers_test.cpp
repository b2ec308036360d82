/*
 * Runs the scanners quobObjScanData and quobObjScanFace beside their Slow counterparts and demands
 * the same count and the same output bytes. dataLines and faceLines set number texts into line
 * shapes, and each line is read in every format listed, including those it does not fit. The
 * outputs are filled with a pattern first, so the comparison also shows when one scanner writes an
 * entry that the other leaves alone. The last test compares with fixed values instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "geometry/obj_numbers.h"

// Numbers that sscanf reads in every way it has: plain decimals, values that
// need correct rounding, signs, exponents, inf and nan, hexadecimal floats,
// long digit strings, and text that stops or breaks a conversion.
static const char* const floatTexts[] = {
    "0", "-0", "+0", "1", "-1", "7", "0.5", ".5", "5.", "-.5", "+.5", "0.0024", "-0.0024", "-1.0071", "0.9559",
    "0.1", "0.3", "0.7", "2.675", "0.1234567", "0.12345678", "0.16777217", "16777215", "16777216", "16777217",
    "33554435", "8388609.5", "1677721.7", "0.0016777217", "16777217e-1", "3e13", "1e-13", "123456789",
    "0.000000001", "1e-10", "4e-10", "1e10", "1e11", "7e0", "1e5", "1E5",
    "1e-5", "1.5e+3", "1.5E-03", "5.e3", "123e-10", "1e00001", "1e", "1e+", "1e-", "1ex", "1e5.5", "3.4028235e38",
    "3.5e38", "1e-45", "1e-46", "1.00000005960464477539", "1.0000000596046447753906250000001",
    "0.000000000000000000000000000000000000001", "00000000000000000000000001.5", "1.50000000000000000000000",
    "9999999999999999999999", "12345678901234567890", "inf", "-inf", "INF", "infinity", "nan", "-nan", "NAN",
    "nan(123)", "0x1p3", "0x1.8p1", "0X10", "0x", "-", "+", ".", "..5", "1.2.3", "1,5", "5-3", "1/2", "0.5f",
    "1#", "",
};

// Indices as %i reads them: decimal, octal, hexadecimal, signs, the int
// range, and text that ends or breaks a conversion.
static const char* const indexTexts[] = {
    "1", "7", "010", "017", "0", "00", "08", "0178", "0x10", "0X1f", "0xABCDEF", "0x", "0xg", "-5", "+5",
    "-0x10", "- 5", "1a", "1.5", "123456789", "1234567890", "2147483647", "2147483648", "-2147483648",
    "99999999999", "0000000001", "0x7fffffff", "0x80000000", "0xffffffff", "012345670123", "",
};

// Each text placed in lines of every kind, with the white space and
// separators of real files and of unusual ones.
static std::vector<std::string> dataLines()
{
    std::vector<std::string> lines;
    // The text is copied into a std::string because the shapes are joined with +, which does not
    // work on two C strings.
    for (std::string n : floatTexts) {
        // The text stands first, in the middle, last or alone, so a broken number stops the scan
        // after a different count each time. With 0.5 the comma shape is "v 0.5,1 2", which ends
        // after one number.
        const std::string shapes[] = {
            "v " + n + " " + n + " " + n, "v " + n,          "v  " + n + "\t2\t-3\r", "v 1 " + n + " 3 4",
            "v 1 2 " + n,                 "vt " + n + " 0.5", "vt " + n + " 0.5 7",     "vt0.25 " + n,
            "vn " + n + " -1 " + n,       "vn 1 2",           "v " + n + ",1 2",        "v\t" + n + " \v2\f 3  "};
        lines.insert(lines.end(), std::begin(shapes), std::end(shapes));
    }
    // Lines with too few numbers, or with another keyword than the format's.
    for (const char* odd : {"v", "v ", "vt", "vx 1 2 3", "v 1  ", "f 1 2 3"})
        lines.push_back(odd);
    return lines;
}

// Puts each index text into different corners and fields. A text may also split in two: in "f 08 2
// 3", %i takes the 0 as octal and stops at the 8, which the next %i reads, so three conversions
// give 0, 8 and 2.
static std::vector<std::string> faceLines()
{
    std::vector<std::string> lines;
    for (std::string n : indexTexts) {
        const std::string shapes[] = {"f " + n + " 2 3",
                                      "f 1 2 " + n,
                                      "f " + n + "/1 2/" + n + " 3/3",
                                      "f " + n + "//1 2//" + n + " 3//3",
                                      "f " + n + "/1/1 2/" + n + "/2 3/3/" + n,
                                      "f 1/2/" + n + " 4/5/6 7/8/9 10/11/12",
                                      "f  " + n + "\t2\t3\r",
                                      "f 1 2 3 " + n};
        lines.insert(lines.end(), std::begin(shapes), std::end(shapes));
    }
    // Slashes that are missing, doubled or set apart by spaces, so that a line fits one format and
    // breaks off in another.
    for (const char* odd :
         {"f", "f ", "f 1 2", "f 1/2/3 4/5/6", "f 1 / 2 3", "f 1/ 2/3 4/5/6 7/8/9", "f 1 2 3#", "f1 2 3",
          "f 1//2 3//4 5//6", "f 1/2 3/4 5/6", "f 1/2/3 4/5/6 7/8/9", "f 1 2 3", "f 1/2/ 3/4/5 6/7/8", "g 1 2 3"})
        lines.push_back(odd);
    return lines;
}

// Fills with a pattern that no conversion writes, so that untouched entries
// compare too.
template <typename T> static void fillPattern(T* p, size_t bytes)
{
    // The size is a parameter because for an int[3][3] argument T is int[3], and sizeof *p would
    // cover one row of the three. The cast to void* keeps compilers from warning about memset on a
    // class type.
    memset((void*)p, 0x5a, bytes);
}

TEST(ObjNumbers, DataLinesReadBitForBitAsSscanfReadsThem)
{
    const ObjDataFormat formats[] = {QUOB_DATA_V, QUOB_DATA_VT, QUOB_DATA_VN};
    for (const std::string& line : dataLines())
        for (ObjDataFormat format : formats) {
            Vec3 fast, slow;
            fillPattern(&fast, sizeof fast);
            fillPattern(&slow, sizeof slow);
            int fastCount = quobObjScanData(line.c_str(), format, &fast);
            int slowCount = quobObjScanDataSlow(line.c_str(), format, &slow);
            EXPECT_EQ(fastCount, slowCount) << '"' << line << "\" as " << quobObjDataFormat(format);
            // Bytes are compared, not floats, because nan is unequal to itself and -0 equals 0, so
            // == would report false differences and miss real ones.
            EXPECT_EQ(memcmp(&fast, &slow, sizeof fast), 0)
                << '"' << line << "\" as " << quobObjDataFormat(format) << ": " << fast.x << ' ' << fast.y << ' '
                << fast.z << " against " << slow.x << ' ' << slow.y << ' ' << slow.z;
        }
}

TEST(ObjNumbers, FaceLinesReadAsSscanfReadsThem)
{
    const ObjFaceFormat formats[] = {QUOB_FACE_P, QUOB_FACE_PT, QUOB_FACE_PN, QUOB_FACE_PTN};
    for (const std::string& line : faceLines())
        for (ObjFaceFormat format : formats) {
            int fast[3][3], slow[3][3];
            fillPattern(fast, sizeof fast);
            fillPattern(slow, sizeof slow);
            int fastCount = quobObjScanFace(line.c_str(), format, fast);
            int slowCount = quobObjScanFaceSlow(line.c_str(), format, slow);
            EXPECT_EQ(fastCount, slowCount) << '"' << line << "\" as " << quobObjFaceFormat(format);
            // Covers all nine entries, so those that a shorter format has no field for must still
            // hold the fill pattern in both arrays.
            EXPECT_EQ(memcmp(fast, slow, sizeof fast), 0) << '"' << line << "\" as " << quobObjFaceFormat(format);
        }
}

// The values themselves, where sscanf and the table could both be wrong the
// same way.
TEST(ObjNumbers, KnownValues)
{
    Vec3 v = {0, 0, 0};
    EXPECT_EQ(quobObjScanData("v -0.0024 1.5e-3 16777217", QUOB_DATA_V, &v), 3);
    EXPECT_EQ(v.x, -0.0024f);
    EXPECT_EQ(v.y, 0.0015f);
    // 16777217 is 2^24 + 1, halfway between the neighbouring floats 16777216 and 16777218.
    EXPECT_EQ(v.z, 16777216.0f) << "ties round to even";
    EXPECT_EQ(quobObjScanData("v -0", QUOB_DATA_V, &v), 1);
    // -0.0f == 0.0f is true, so the sign has to be asked for by itself.
    EXPECT_TRUE(std::signbit(v.x));
    int idx[3][3] = {};
    // The prefix sets the base: 010 is octal 8 and 0x10 is 16. Indices come back as written, still
    // counted from 1, so 7 stays 7.
    EXPECT_EQ(quobObjScanFace("f 010/0x10/7 1/2/3 4/5/6", QUOB_FACE_PTN, idx), 9);
    EXPECT_EQ(idx[0][0], 8);
    EXPECT_EQ(idx[0][1], 16);
    EXPECT_EQ(idx[0][2], 7);
}
