/*
 * Exercises the support layer: the scratch arena, the random generator, triangle normals, file
 * reading and replacing, and the checked allocator. Where a failure is provoked, a ReportCapture
 * normally stands in for the fatal handler, so the call returns and its message can be compared;
 * without one, the process exits. The arena and the generator's state are shared by the whole
 * process, so the arena tests release back to their first mark, and the random tests set the state
 * before drawing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "report_capture.h"
#include "support/file_read.h"
#include "support/file_write.h"
#include "support/files.h"
#include "support/memory.h"
#include "support/random.h"
#include "support/vec3.h"

// The arena acts as a stack: a zero-size request returns the current top, and freeing a pointer
// moves the top back to it. Freeing the mark therefore drops whatever was allocated after it.
TEST(ScratchArena, ZeroSizeMarksAlignmentAndRelease)
{
    ReportCapture reports;
    void* mark = quobTempAlloc(0);
    EXPECT_EQ((uintptr_t)mark % 16, 0u);
    EXPECT_EQ(quobTempAlloc(0), mark) << "a zero-size request consumes nothing";
    void* a = quobTempAlloc(1);
    EXPECT_EQ(a, mark) << "the first request after a mark starts at the mark";
    void* b = quobTempAlloc(1);
    EXPECT_EQ((char*)b - (char*)a, 16) << "every request starts on a 16-byte boundary";
    quobTempFree(b);
    quobTempFree(mark);
    EXPECT_EQ(quobTempAlloc(0), mark);
    quobTempFree(mark);
    EXPECT_TRUE(reports.fatals.empty());
}

// The boundary is checked from both sides: the full size fits and one byte more does not, whether
// asked for separately or in one request.
TEST(ScratchArena, ExactFillSucceedsAndOverflowIsReported)
{
    ReportCapture reports;
    void* mark = quobTempAlloc(0);
    // This holds only if the tests run earlier in this process have released their marks; a leak
    // elsewhere shows up here.
    ASSERT_EQ(quobTempAvailable(), (size_t)QUOB_TEMP_ARENA_SIZE) << "all earlier users released their marks";
    EXPECT_NE(quobTempAlloc(QUOB_TEMP_ARENA_SIZE), nullptr);
    EXPECT_TRUE(reports.fatals.empty());
    EXPECT_EQ(quobTempAlloc(1), nullptr);
    EXPECT_EQ(reports.lastFatal(), "out of tempmalloc");
    quobTempFree(mark);

    // The arena is empty again, so this request fails on its own size, and the count of two shows
    // it was reported separately.
    EXPECT_EQ(quobTempAlloc(QUOB_TEMP_ARENA_SIZE + 1u), nullptr);
    EXPECT_EQ(reports.fatals.size(), 2u);
    quobTempFree(mark);
}

TEST(ScratchArena, ReleasingAboveTopIsReportedAndStillMovesTop)
{
    ReportCapture reports;
    void* mark = quobTempAlloc(0);
    void* above = (char*)mark + 64;
    quobTempFree(mark);  // at the top itself: fine
    EXPECT_TRUE(reports.fatals.empty());
    // The top is at the mark, so this pointer lies 64 bytes above it. The call reports the error
    // but still moves the top up, which is why the mark has to be freed once more below.
    quobTempFree(above);
    EXPECT_EQ(reports.lastFatal(), "tmpfree error");
    EXPECT_EQ(quobTempAlloc(0), above);
    quobTempFree(mark);
}

TEST(Random, SequenceFromStateZero)
{
    // Each draw steps the state by s * 69069 + 1 modulo 2^32 and returns its upper bits, s >> 17.
    // States 1 and 69070 both shift down to 0; the third, 475628535, gives 3628.
    quobRandState = 0;
    EXPECT_EQ(quobRand(), 0);
    EXPECT_EQ(quobRandState, 1u);
    EXPECT_EQ(quobRand(), 0);
    EXPECT_EQ(quobRandState, 69070u);
    EXPECT_EQ(quobRand(), 3628);
    EXPECT_EQ(quobRandState, 475628535u);

    quobRandState = 0;
    EXPECT_EQ(quobRandf(), (float)(1.0 / 4294967296.0));
    EXPECT_EQ(quobRandState, 1u);
    quobRandState = 0;
}

TEST(Random, LargestStatesRoundToOne)
{
    // Find the state whose successor is 2^32 - 128 and 2^32 - 129: the step is
    // s * 69069 + 1, and 69069 has an inverse modulo 2^32.
    uint32_t inverse = 1;
    // Newton's iteration for an inverse modulo a power of two: each round doubles the number of
    // correct low bits. An odd number is its own inverse in the lowest bit, so five rounds go 1,
    // 2, 4, 8, 16, 32.
    for (int i = 0; i < 5; i++)
        inverse *= 2u - 69069u * inverse;
    auto stateBefore = [&](uint32_t next) { return (next - 1u) * inverse; };
    // (2^32 - 128) / 2^32 is 1 - 2^-25, halfway between 1 and the float below it, and the tie
    // rounds to 1. One state lower falls under the halfway point, so code using this value must
    // allow for exactly 1.
    quobRandState = stateBefore(0xFFFFFF80u);
    EXPECT_EQ(quobRandf(), 1.0f);
    quobRandState = stateBefore(0xFFFFFF7Fu);
    EXPECT_LT(quobRandf(), 1.0f);
    quobRandState = 0;
}

// The order of the corners sets the sign: swapping b and c in the first two cases turns the normal
// from +z to -z.
TEST(TriNormal, Cases)
{
    struct Case {
        Vec3 a, b, c, n;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 0}, {0, 0, 2}, {2, 0, 0}, {0, 1, 0}},
        {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}},  // zero area: zero normal, never NaN
    };
    for (const Case& c : cases) {
        Vec3 n;
        quobTriNormal(&c.a, &c.b, &c.c, &n);
        EXPECT_FLOAT_EQ(n.x, c.n.x);
        EXPECT_FLOAT_EQ(n.y, c.n.y);
        EXPECT_FLOAT_EQ(n.z, c.n.z);
    }
}

// The factor 1 / L is taken from the double square root and rounded to float
// once; rounding L to float first changes the last bit of about a third of
// the factors.
static float unitFactor(Vec3 n)
{
    // The squares are multiplied and added as floats; only the root and the division are done in
    // double. Widening the terms earlier could change the last bit.
    return (float)(1.0 / sqrt((double)(n.x * n.x + n.y * n.y + n.z * n.z)));
}

// Compares for exact equality, so the expected value must repeat the same operations in the same
// order. Both edges run from the third corner; another pair gives the same direction on paper but
// may round differently.
TEST(TriNormal, ScalesByTheReciprocalOfTheDoubleLength)
{
    quobRandState = 7;
    auto coordinate = [] { return quobRandf() * 20.0f - 10.0f; };
    for (int i = 0; i < 2000; i++) {
        Vec3 p[3];
        // Braces evaluate their initializers from left to right, so the draws go to x, y and z in
        // a fixed order.
        for (Vec3& v : p)
            v = Vec3{coordinate(), coordinate(), coordinate()};
        Vec3 e1 = {p[0].x - p[2].x, p[0].y - p[2].y, p[0].z - p[2].z};
        Vec3 e2 = {p[1].x - p[2].x, p[1].y - p[2].y, p[1].z - p[2].z};
        Vec3 cross = {e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        float f = unitFactor(cross);
        Vec3 n;
        quobTriNormal(&p[0], &p[1], &p[2], &n);
        ASSERT_EQ(n.x, cross.x * f) << "triangle " << i;
        ASSERT_EQ(n.y, cross.y * f) << "triangle " << i;
        ASSERT_EQ(n.z, cross.z * f) << "triangle " << i;
    }
}

// Takes the size explicitly and writes in binary mode, so NUL bytes and newlines reach the disk
// unchanged.
static std::string writeTempFile(const char* name, const void* data, size_t size)
{
    std::string path = std::string(testing::TempDir()) + name;
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(data, 1, size, f);
    fclose(f);
    return path;
}

TEST(Files, LoadAndSize)
{
    ReportCapture reports;
    std::string path = writeTempFile("quob_five.bin", "a\0b\nc", 5);
    EXPECT_EQ(quobFileSize(path.c_str()), 5);
    char* data = (char*)quobLoadFile(path.c_str());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(memcmp(data, "a\0b\nc", 5), 0);
    free(data);

    // An empty file is valid input: its size is 0 and nothing is reported, unlike a missing file,
    // which also has size 0.
    std::string empty = writeTempFile("quob_empty.bin", "", 0);
    EXPECT_EQ(quobFileSize(empty.c_str()), 0);
    free(quobLoadFile(empty.c_str()));
    FILE* f = quobOpenFile(empty.c_str());
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_TRUE(reports.fatals.empty());
}

TEST(Files, MissingFileIsReportedWithItsPath)
{
    ReportCapture reports;
    const char* path = "no/such/dir/missing.obj";
    EXPECT_EQ(quobLoadFile(path), nullptr);
    EXPECT_EQ(quobFileSize(path), 0);
    EXPECT_EQ(quobOpenFile(path), nullptr);
    ASSERT_EQ(reports.fatals.size(), 3u);
    for (const std::string& m : reports.fatals)
        EXPECT_EQ(m, "error opening file: no/such/dir/missing.obj");
}

// No ReportCapture here: the real handler ends the process, so the call runs in a child whose exit
// code and stderr are checked.
TEST(Files, MissingFileEndsTheProcessWithFailure)
{
    EXPECT_EXIT(quobLoadFile("missing.bin"), testing::ExitedWithCode(1), "error opening file: missing.bin");
}

static std::string readWhole(const std::string& path)
{
    std::string bytes;
    QuobFileError error;
    EXPECT_TRUE(quobTryLoadString(path.c_str(), &bytes, &error)) << error.message;
    return bytes;
}

// A new file, then the same one replaced (which the C runtime's rename
// refuses on Windows); on POSIX the replacement keeps the file's mode and
// owner, or takes another file's.
TEST(Files, ReplacedFilesKeepTheirModeAndOwner)
{
    std::string path = std::string(testing::TempDir()) + "quob_replaced.txt", other = path + ".other";
    // Clears what an earlier run may have left, so the first replacement really creates the file.
    std::filesystem::remove(path);
    ASSERT_EQ(quobReplaceFile(path, "one"), 0);
    ASSERT_EQ(quobReplaceFile(path, "two"), 0);
    EXPECT_EQ(readWhole(path), "two");
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
#ifndef _WIN32
    // An unusual mode, unlikely to come from the umask by chance, so finding it later means it was
    // carried over.
    ASSERT_EQ(chmod(path.c_str(), 0604), 0);
    // Giving a file to another user normally takes root, so ownership is checked only then; the
    // mode is checked either way.
    bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(quobReplaceFile(path, "three"), 0);
    // The third argument names the file whose mode and owner the new one takes.
    ASSERT_EQ(quobReplaceFile(other, "four", path), 0);
    for (const std::string& file : {path, other}) {
        struct stat info;
        ASSERT_EQ(stat(file.c_str(), &info), 0);
        // The mask drops the file type bits that st_mode also holds.
        EXPECT_EQ(info.st_mode & 07777, 0604u) << file;
        if (root) {
            EXPECT_EQ(info.st_uid, 65534u) << file;
        }
    }
    EXPECT_EQ(readWhole(path), "three");
    std::filesystem::remove(other);
#endif
    std::filesystem::remove(path);
}

TEST(Memory, NegativeSizeIsReported)
{
    ReportCapture reports;
    EXPECT_EQ(quobMalloc(-1), nullptr);
    EXPECT_EQ(reports.lastFatal(), "malloc fail");
}
