// Checks of the soundtrack file that the build wrote, decoded with libmpg123.
#include <gtest/gtest.h>
#include <mpg123.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "loudness.h"
#include "timing.h"

static const int END_ROW = 7648;  // where the show stops

// The samples come back interleaved, and the vector is empty when no handle can be made or the
// file does not open. In those cases rate and channels may keep the caller's values, so a test has
// to check pcm or the format before it trusts the rest.
static std::vector<float> decode(const char* path, long* rate, int* channels)
{
    std::vector<float> pcm;
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    if (!h)
        return pcm;
    // Clearing the list of accepted formats first leaves 32-bit float at 44100 Hz as the sole
    // output, which is what lets the read buffer be an array of floats.
    mpg123_format_none(h);
    mpg123_format(h, 44100, MPG123_STEREO | MPG123_MONO, MPG123_ENC_FLOAT_32);
    int encoding = 0;
    if (mpg123_open(h, path) == MPG123_OK && mpg123_getformat(h, rate, channels, &encoding) == MPG123_OK) {
        float buffer[16384];
        size_t bytes = 0;
        int status;
        do {
            status = mpg123_read(h, buffer, sizeof(buffer), &bytes);
            // The read that ends the stream may still deliver bytes, so they are appended before
            // the status is looked at.
            pcm.insert(pcm.end(), buffer, buffer + bytes / sizeof(float));
        } while (status == MPG123_OK);
        EXPECT_EQ(status, MPG123_DONE) << mpg123_strerror(h);
        mpg123_close(h);
    }
    mpg123_delete(h);
    return pcm;
}

static std::vector<char> fileBytes(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class SoundtrackFile : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        pcm = decode(QUOB_MUSIC_FILE, &rate, &channels);
        // Two samples make a frame here. The count holds for stereo alone, which the first test
        // asserts.
        frames = (long)pcm.size() / 2;
    }

    // Level of the frames from <= i < to, averaged over both channels; to must be above from. The
    // 1e-30 keeps the logarithm finite: pure zeros give -300 dB.
    static double rmsDb(long from, long to)
    {
        double sum = 0.0;
        for (long i = 2 * from; i < 2 * to; i++)
            sum += (double)pcm[i] * pcm[i];
        return 10.0 * std::log10(sum / (2.0 * (to - from)) + 1e-30);
    }

    static long rowFrame(int row) { return (long)row * MUSIC_ROW_SAMPLES; }

    static std::vector<float> pcm;
    static long rate, frames;
    static int channels;
};

std::vector<float> SoundtrackFile::pcm;
long SoundtrackFile::rate, SoundtrackFile::frames;
int SoundtrackFile::channels;

TEST_F(SoundtrackFile, IsStereoAt44100AndRightLength)
{
    ASSERT_EQ(rate, 44100);
    ASSERT_EQ(channels, 2);
    double seconds = (double)frames / rate;
    // Row 7648 falls at 305.92 s, so the lower bound asks for a little sound data past the end of
    // the show.
    EXPECT_GE(seconds, 306.0);
    EXPECT_LE(seconds, 310.0);
}

TEST_F(SoundtrackFile, PeaksStayUnderOneDecibelBelowFullScale)
{
    ASSERT_FALSE(pcm.empty());
    float peak = 0.0f;
    for (float x : pcm)
        peak = std::fmax(peak, std::fabs(x));
    // -1 dB is a sample value of about 0.891.
    EXPECT_LE(20.0 * std::log10(peak), -1.0);
}

TEST_F(SoundtrackFile, IsSilentAfterTheShowEnds)
{
    // Without frames past the end row the loop below would check nothing and pass.
    ASSERT_GT(frames, rowFrame(END_ROW));
    float tail = 0.0f;
    for (long i = 2 * rowFrame(END_ROW); i < 2 * frames; i++)
        tail = std::fmax(tail, std::fabs(pcm[i]));
    EXPECT_LT(tail, 0.001f) << "nothing above -60 dBFS after row " << END_ROW;
    // The window is rows 7392 to 7520, which stops 128 rows before the end.
    EXPECT_GT(rmsDb(rowFrame(END_ROW - 256), rowFrame(END_ROW - 128)), -50.0) << "the final hit still rings until shortly before";
}

TEST_F(SoundtrackFile, StopsAreAudible)
{
    // Patterns with a stop in the structure file: silence from their last beat.
    for (int pattern : {23, 71}) {
        int row = pattern * MUSIC_PATTERN_ROWS;
        double before = rmsDb(rowFrame(row + 32), rowFrame(row + 48));
        // Rows 48 and 49 belong to neither window, which gives the sound two rows to die away. A
        // drop of 12 dB is about a quarter of the amplitude.
        double silence = rmsDb(rowFrame(row + 50), rowFrame(row + 64));
        EXPECT_LT(silence, before - 12.0) << "stop in pattern " << pattern;
    }
}

TEST_F(SoundtrackFile, LoudnessIsNearMinus14Lufs)
{
    ASSERT_FALSE(pcm.empty());
    double lufs = musicLoudness(pcm.data(), frames);
    EXPECT_NEAR(lufs, -14.0, 1.0);
}

TEST(SoundtrackGenerator, WritesTheSameBytesEveryRun)
{
    const std::string again = std::string(QUOB_MUSIC_SCRATCH) + "/demobiisi_again.mp3";
    std::string command = std::string("\"") + QUOB_MUSIC_TOOL + "\" \"" + QUOB_MUSIC_STRUCTURE + "\" \"" + again + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // Both files are read before the new one is removed.
    std::vector<char> first = fileBytes(QUOB_MUSIC_FILE), second = fileBytes(again.c_str());
    std::remove(again.c_str());
    // 192 kbit/s is 24000 bytes a second, about 7.3 million in 306 s. The check also keeps two
    // unreadable files, both empty vectors, from counting as equal.
    ASSERT_GT(first.size(), 7000000u) << "about 192 kbit/s for five minutes";
    EXPECT_TRUE(first == second) << "the generator's output differs between runs";
}
