// The show's generated data: every picture at its size, the meshes readable by the
// engine's loader and shaped for their scenes, the scroller text within its rules,
// and the generators giving the same bytes on every run.
#include <gtest/gtest.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "demo/scroller_text.h"
#include "obj_check.h"
#include "support/random.h"

namespace fs = std::filesystem;

static std::string dataPath(const std::string& name)
{
    return std::string(QUOB_TEST_DATA_DIR) + "/" + name;
}

// ---- pictures ----

struct Decoded {
    bool ok = false;
    int width = 0, height = 0, components = 0;
    bool progressive = false;
    std::vector<unsigned char> rgb;
};

// libjpeg hands its callbacks only a pointer to the jpeg_error_mgr. The manager has to stay the
// first member, so that this pointer is also the address of the whole struct and decodeFailed can
// cast it back to reach escape.
struct DecodeErrors {
    jpeg_error_mgr manager;
    jmp_buf escape;
};

// libjpeg requires that error_exit does not return to it. The jump lands at the setjmp in
// decodeJpeg, so a broken picture becomes a failed decode instead of ending the test program.
static void decodeFailed(j_common_ptr cinfo)
{
    longjmp(((DecodeErrors*)cinfo->err)->escape, 1);
}

// Binary mode keeps the bytes as they are on disk, which both the decoder and the byte comparison
// in ContentRerun need. A file that can't be opened gives an empty string, not an error.
static std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream buffer;
    buffer << file.rdbuf();
    return buffer.str();
}

// A missing or empty file and a fatal libjpeg error both come back with ok false; ok is set only
// after the last row is read. The pixels are stored top row first with no padding between rows.
static Decoded decodeJpeg(const std::string& path)
{
    Decoded d;
    std::string bytes = fileBytes(path);
    if (bytes.empty())
        return d;
    jpeg_decompress_struct cinfo;
    DecodeErrors errors;
    cinfo.err = jpeg_std_error(&errors.manager);
    // This override has to follow jpeg_std_error, which fills in every handler, including the
    // default error_exit that ends the process.
    errors.manager.error_exit = decodeFailed;
    // The jump target must be set before the first libjpeg call that can fail. After a jump, the
    // contents of d are indeterminate because it was changed since setjmp, so a fresh Decoded is
    // returned.
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&cinfo);
        return Decoded{};
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, (const unsigned char*)bytes.data(), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    // This is the number of channels stored in the file, known from the header; the size of the
    // pixel buffer uses output_components, the number after colour conversion.
    d.components = cinfo.num_components;
    d.progressive = cinfo.progressive_mode;
    jpeg_start_decompress(&cinfo);
    d.width = cinfo.output_width;
    d.height = cinfo.output_height;
    // The output sizes are valid only after jpeg_start_decompress. A 1024 x 576 picture with three
    // output components takes 1,769,472 bytes; the cast makes the product size_t from the first
    // multiplication.
    d.rgb.resize((size_t)d.width * d.height * cinfo.output_components);
    // jpeg_read_scanlines advances output_scanline itself, so each pass works out its row address
    // anew from that counter.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &d.rgb[(size_t)cinfo.output_scanline * d.width * cinfo.output_components];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    d.ok = true;
    return d;
}

struct PictureSize {
    std::string name;
    int width, height;
};

// The loop gives trund001.jpg to trund035.jpg, and with the 11 others the list has 46 pictures.
// The ruvezoze2 and creds pairs are not in it: their sizes are only compared with each other, in
// ColourAndAlphaPairsMatchInSize.
static std::vector<PictureSize> expectedPictures()
{
    std::vector<PictureSize> list;
    for (int i = 1; i <= 35; i++) {
        char name[32];
        std::snprintf(name, sizeof name, "trund%03d.jpg", i);
        list.push_back({name, 1024, 576});
    }
    const PictureSize others[] = {
        {"gump_1.jpg", 1024, 576},        {"gump_2.jpg", 1024, 576},       {"gump_4.jpg", 1024, 576},
        {"envi.jpg", 512, 512},           {"pallo.jpg", 128, 128},         {"pallo2.jpg", 128, 128},
        {"transmission.jpg", 1024, 576},  {"thumb.jpg", 1024, 576},        {"creds2.jpg", 1024, 576},
        {"we-are-back_c.jpg", 1024, 576}, {"we-are-back_a.jpg", 1024, 576},
    };
    list.insert(list.end(), std::begin(others), std::end(others));
    return list;
}

TEST(ContentPictures, EveryPictureIsABaselineColourJpegOfItsSize)
{
    for (const PictureSize& p : expectedPictures()) {
        Decoded d = decodeJpeg(dataPath(p.name));
        ASSERT_TRUE(d.ok) << p.name << " is missing or does not decode";
        EXPECT_EQ(d.width, p.width) << p.name;
        EXPECT_EQ(d.height, p.height) << p.name;
        EXPECT_EQ(d.components, 3) << p.name;
        EXPECT_FALSE(d.progressive) << p.name;
    }
}

TEST(ContentPictures, ColourAndAlphaPairsMatchInSize)
{
    for (const char* stem : {"ruvezoze2", "creds", "we-are-back"}) {
        Decoded colour = decodeJpeg(dataPath(std::string(stem) + "_c.jpg"));
        Decoded alpha = decodeJpeg(dataPath(std::string(stem) + "_a.jpg"));
        ASSERT_TRUE(colour.ok && alpha.ok) << stem;
        EXPECT_EQ(colour.width, alpha.width) << stem;
        EXPECT_EQ(colour.height, alpha.height) << stem;
    }
}

// The share of pixels whose brightest channel is at most `level`.
static double darkShare(const Decoded& d, int level)
{
    size_t dark = 0, count = (size_t)d.width * d.height;
    for (size_t i = 0; i < count; i++) {
        const unsigned char* p = &d.rgb[i * 3];
        // The comparison adds 0 or 1. At level 6 a pixel (6, 0, 3) counts as dark and (0, 0, 7)
        // does not, because one bright channel is enough to show.
        dark += std::max(p[0], std::max(p[1], p[2])) <= level;
    }
    return (double)dark / count;
}

// Looks at the outermost ring, one pixel wide, and returns the highest channel value found there,
// or 0 for a picture without pixels.
static int brightestOnBorder(const Decoded& d)
{
    int brightest = 0;
    for (int y = 0; y < d.height; y++) {
        for (int x = 0; x < d.width; x++) {
            if (x != 0 && y != 0 && x != d.width - 1 && y != d.height - 1)
                continue;
            const unsigned char* p = &d.rgb[((size_t)y * d.width + x) * 3];
            brightest = std::max(brightest, (int)std::max(p[0], std::max(p[1], p[2])));
        }
    }
    return brightest;
}

TEST(ContentPictures, AddedPicturesAreLightOnBlack)
{
    // Overlays are added over the show, sprites are blended by their red channel:
    // their background must be black, or it would veil what lies beneath.
    for (const char* name : {"transmission.jpg", "thumb.jpg", "creds2.jpg", "we-are-back_c.jpg", "creds_c.jpg",
                             "ruvezoze2_c.jpg", "pallo.jpg", "pallo2.jpg"}) {
        Decoded d = decodeJpeg(dataPath(name));
        ASSERT_TRUE(d.ok) << name;
        // The two shares bound the light from both sides. At 1024 x 576, at least 176,948 pixels
        // must have no channel above 6, and at least 2,950 must have one above 60.
        EXPECT_GT(darkShare(d, 6), 0.3) << name << " is not mostly black";
        EXPECT_LT(darkShare(d, 60), 0.995) << name << " has almost no light in it";
        EXPECT_LE(brightestOnBorder(d), 6) << name << " does not fade to black at its edges";
    }
}

// ---- scroller text ----

TEST(ScrollerText, HoldsTwoHundredFiftySixWordsOfAllowedLetters)
{
    std::string text = demoScrollerText;
    EXPECT_EQ(text.size(), 1638u);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), ' ') << "the last word is followed by a space too";
    const std::string marks = "!'-./_";
    std::vector<std::string> words;
    std::string word;
    // The loop variable is unsigned because with a signed char the bytes 0xC4 and 0xD6 would be
    // negative and never equal the constants below.
    for (unsigned char c : text) {
        // A word is counted at the space that ends it, which is why the text must end in one. An
        // empty word is pushed as well, so a doubled space also upsets the total of 256.
        if (c == ' ') {
            EXPECT_FALSE(word.empty()) << "two spaces in a row after word " << words.size();
            words.push_back(word);
            word.clear();
            continue;
        }
        bool allowed = (c >= 'A' && c <= 'Z') || c == 0xC4 || c == 0xD6 || c == '3' || marks.find((char)c) != std::string::npos;
        EXPECT_TRUE(allowed) << "character " << (int)c << " in word " << words.size() + 1;
        word += (char)c;
    }
    EXPECT_EQ(words.size(), 256u);
    size_t longest = 0;
    for (const std::string& w : words)
        longest = std::max(longest, w.size());
    EXPECT_EQ(longest, 13u);
}

// ---- meshes ----

static double triangleArea(const ObjCheck& obj, size_t t, float normal[3])
{
    const float* p[3];
    for (int k = 0; k < 3; k++)
        p[k] = &obj.positions[obj.corners[t * 3 + k].position * 3];
    float u[3], v[3];
    for (int k = 0; k < 3; k++) {
        u[k] = p[1][k] - p[0][k];
        v[k] = p[2][k] - p[0][k];
    }
    // The cross product is left unnormalised: its length is twice the area and its direction
    // follows the winding. For (0,0,0), (1,0,0), (0,1,0) it is (0,0,1) and the area is 0.5.
    normal[0] = u[1] * v[2] - u[2] * v[1];
    normal[1] = u[2] * v[0] - u[0] * v[2];
    normal[2] = u[0] * v[1] - u[1] * v[0];
    return 0.5 * std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
}

// A closed surface wound consistently: every edge, by position, is crossed once
// in each direction. With a positive enclosed volume the fronts face outward.
static void expectClosedAndOutward(const ObjCheck& obj)
{
    // Keys are directed pairs of position indices. Texture and normal indices are left out, so a
    // texture seam does not look like an open edge.
    std::map<std::pair<int, int>, int> edges;
    double volume = 0;
    for (size_t t = 0; t < obj.corners.size() / 3; t++) {
        int p[3];
        for (int k = 0; k < 3; k++)
            p[k] = obj.corners[t * 3 + k].position;
        // A triangle 0, 1, 2 enters 0-1, 1-2 and 2-0; its neighbour across the first edge must
        // enter 1-0.
        for (int k = 0; k < 3; k++)
            edges[{p[k], p[(k + 1) % 3]}]++;
        const float* a = &obj.positions[p[0] * 3];
        const float* b = &obj.positions[p[1] * 3];
        const float* c = &obj.positions[p[2] * 3];
        // Adds the signed volume of the tetrahedron between the triangle and the origin. The
        // origin may lie outside the mesh, since on a closed surface the excess parts cancel.
        // Corners (1,0,0), (0,1,0), (0,0,1) add 1/6.
        volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                   a[2] * (b[0] * c[1] - b[1] * c[0])) / 6.0;
    }
    size_t unmatched = 0;
    for (const auto& [edge, count] : edges)
        unmatched += count != 1 || edges.count({edge.second, edge.first}) == 0;
    EXPECT_EQ(unmatched, 0u) << "open or inconsistently wound edges";
    EXPECT_GT(volume, 0) << "faces wind clockwise seen from outside";
}

// Distinct (texture, normal) pairs per position: the loader has 16 slots for them.
static size_t mostCombinationsPerPosition(const ObjCheck& obj)
{
    // The set drops repeats, so a vertex shared by six triangles with the same pair counts once.
    std::map<int, std::set<std::pair<int, int>>> combos;
    for (const ObjCorner& c : obj.corners)
        combos[c.position].insert({c.texcoord, c.normal});
    size_t most = 0;
    for (const auto& entry : combos)
        most = std::max(most, entry.second.size());
    return most;
}

// Holds the limits common to both meshes. positions has three floats per vertex and corners three
// entries per triangle, hence the divisions by 3.
static void expectLoadable(const ObjCheck& obj)
{
    EXPECT_TRUE(obj.error.empty()) << obj.error;
    EXPECT_TRUE(obj.endsWithLineFeed) << "a last line without a line feed is never read";
    EXPECT_LE(obj.longestLine, 998u);
    EXPECT_LT(obj.positions.size() / 3, 1000000u);
    EXPECT_LT(obj.corners.size() / 3, 2000000u);
    EXPECT_LE(mostCombinationsPerPosition(obj), 16u);
}

TEST(ContentMeshes, FingerIsALowPolyTexturedSolidAboutSixHundredLong)
{
    ObjCheck obj = readObj(dataPath("fingerlo.obj"));
    expectLoadable(obj);
    EXPECT_EQ(obj.groupLines, 1);
    EXPECT_FALSE(obj.texcoords.empty());
    EXPECT_TRUE(obj.normals.empty()) << "the loader must smooth the finger itself";
    EXPECT_GE(mostCombinationsPerPosition(obj), 2u) << "no texture seam";
    size_t triangles = obj.corners.size() / 3;
    EXPECT_GT(triangles, 300u);
    EXPECT_LT(triangles, 5000u);
    float lo = 1e30f, hi = -1e30f;
    // Starting at 1 with a step of 3 visits the y coordinates only: the finger's length runs along
    // y, and 560 to 640 is accepted.
    for (size_t i = 1; i < obj.positions.size(); i += 3) {
        lo = std::min(lo, obj.positions[i]);
        hi = std::max(hi, obj.positions[i]);
    }
    EXPECT_NEAR(hi - lo, 600.0f, 40.0f);
    expectClosedAndOutward(obj);
}

TEST(ContentMeshes, ThinkerSamplesFillTheCloudsCube)
{
    ObjCheck obj = readObj(dataPath("thinker1.obj"));
    expectLoadable(obj);
    ASSERT_EQ(obj.normals.size(), obj.positions.size());
    EXPECT_TRUE(obj.texcoords.empty());
    expectClosedAndOutward(obj);
    // The same sampling as set-up: trunc(P * P * 4.5 + 1) points per triangle, moved
    // by the vertex average and doubled.
    double centre[3] = {0, 0, 0};
    size_t vertices = obj.positions.size() / 3;
    for (size_t i = 0; i < vertices; i++)
        for (int k = 0; k < 3; k++)
            centre[k] += obj.positions[i * 3 + k] / (double)vertices;
    // The draws start from a fixed state, so the reach measured below does not depend on what ran
    // before.
    quobRandState = 1;
    long long samples = 0;
    float reach = 0;
    size_t badNormals = 0, triangles = obj.corners.size() / 3;
    for (size_t t = 0; t < triangles; t++) {
        const float* p[3];
        for (int k = 0; k < 3; k++)
            p[k] = &obj.positions[obj.corners[t * 3 + k].position * 3];
        float perimeter = 0;
        for (int k = 0; k < 3; k++) {
            const float* a = p[k];
            const float* b = p[(k + 1) % 3];
            perimeter += std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
        }
        // Truncation leaves at least one point per triangle: a perimeter of 0.3 gives 1.405 and so
        // 1 point, while a perimeter of 2 gives 19.
        int count = (int)(perimeter * perimeter * 4.5f + 1);
        samples += count;
        for (int s = 0; s < count; s++) {
            float u = quobRandf(), v = quobRandf();
            // A pair beyond the diagonal is mirrored back into the triangle, which keeps the
            // points evenly spread: (0.8, 0.7) becomes (0.2, 0.3).
            if (u + v > 1) {
                u = 1 - u;
                v = 1 - v;
            }
            for (int k = 0; k < 3; k++) {
                float q = p[0][k] + u * (p[1][k] - p[0][k]) + v * (p[2][k] - p[0][k]);
                // reach is the largest distance from the centre along a single axis, not a radius,
                // because the bound is a cube from -4 to 4.
                reach = std::max(reach, std::fabs((q - (float)centre[k]) * 2.0f));
            }
        }
        float face[3];
        triangleArea(obj, t, face);
        const float* n = &obj.normals[obj.corners[t * 3].normal * 3];
        // Only the sign of the dot product matters, so the face normal needs no unit length. The
        // first corner's normal stands for the whole triangle.
        badNormals += face[0] * n[0] + face[1] * n[1] + face[2] * n[2] < 0;
    }
    EXPECT_GE(samples, 200000);
    EXPECT_LE(samples, 800000);
    EXPECT_LE(reach, 4.0f) << "samples leave the cloud's cube";
    EXPECT_GE(reach, 3.5f) << "the figure does not fill the cloud's cube";
    EXPECT_LT(badNormals, triangles / 200) << "normals disagree with the winding";
    // RecordProperty puts the two figures into GoogleTest's XML report.
    RecordProperty("triangles", (int)triangles);
    RecordProperty("samples", (int)samples);
}

// ---- the generators ----

class ContentRerun : public ::testing::TestWithParam<const char*> {};

// Runs one family of the content tool into its own scratch directory and compares what it wrote
// with the build's data. The directory is emptied first, so files left by an earlier failed run
// are not compared.
TEST_P(ContentRerun, GivesTheSameBytesAsTheBuild)
{
    fs::path dir = fs::path(QUOB_TEST_SCRATCH_DIR) / GetParam();
    fs::remove_all(dir);
    std::string command = std::string("\"") + QUOB_CONTENT_TOOL + "\" " + GetParam() + " \"" + dir.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        // Comparing inside EXPECT_TRUE keeps whole binary files out of the failure message, which
        // EXPECT_EQ would print.
        EXPECT_TRUE(fileBytes(entry.path().string()) == fileBytes(dataPath(name))) << name << " differs from the build's copy";
        files++;
    }
    // Without this, a tool that exits with 0 but writes nothing would pass.
    EXPECT_GT(files, 0);
    fs::remove_all(dir);
}

// Each name serves both as the tool's argument and as the scratch directory, so the names must
// stay distinct.
INSTANTIATE_TEST_SUITE_P(Families, ContentRerun,
                         ::testing::Values("landscape", "sprites", "overlays", "titles", "finger", "thinker"));
