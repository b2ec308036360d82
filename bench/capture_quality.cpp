// How clean and how large the H.264 of a capture is.
//
//     ./capture_quality [WIDTHxHEIGHT] [SECONDS]
//
// Run from the build folder (it reads data/ beside it). SECONDS of frames, a
// frame a row, from the start of each scene are drawn, read back and encoded
// as quob-capture encodes them, then decoded again and compared with what was
// drawn: the PSNR of the RGB pixels (over all the frames, and the worst
// frame's), and the file's size per minute of video (the AAC sound is 1.4 MB
// of it).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "capture_frames.h"
#include "common/display.h"
#include "video_probe.h"

using Picture = std::vector<unsigned char>;

// Squared error summed over the RGB channels: drawn is BGRA bottom row first,
// decoded RGBA top row first.
static double squaredError(const Picture& drawn, const Picture& decoded, int width, int height)
{
    double sum = 0;
    for (int y = 0; y < height; y++) {
        const unsigned char* a = &drawn[(size_t)(height - 1 - y) * width * 4];
        const unsigned char* b = &decoded[(size_t)y * width * 4];
        for (int x = 0; x < width; x++, a += 4, b += 4)
            for (int c = 0; c < 3; c++) {
                double d = (double)a[2 - c] - b[c];
                sum += d * d;
            }
    }
    return sum;
}

static double psnr(double meanSquare)
{
    return meanSquare > 0 ? 10 * log10(255.0 * 255.0 / meanSquare) : INFINITY;
}

static void encode(const std::vector<Picture>& pictures, const std::string& file)
{
    MediaOut media;
    benchOpenCapture(&media, file, (long)pictures.size());
    for (const Picture& bgra : pictures)
        mediaOutWriteFrame(&media, bgra.data());
    if (!mediaOutFinish(&media))
        fprintf(stderr, "capture_quality: %s\n", media.error.c_str());
    mediaOutClose(&media);
}

// Encodes the pictures, decodes them again and prints how they compare.
static void measure(long first, const std::vector<Picture>& pictures, const std::string& file)
{
    encode(pictures, file);
    std::vector<Picture> decoded = decodeFrames(file);
    if (decoded.size() != pictures.size()) {
        printf("  scene at frame %-5ld %zu frames decoded of %zu\n", first, decoded.size(), pictures.size());
        return;
    }
    int w = quobDisplay.width, h = quobDisplay.height;
    double samples = 3.0 * w * h, total = 0, worst = 0;
    for (size_t i = 0; i < pictures.size(); i++) {
        double e = squaredError(pictures[i], decoded[i], w, h);
        total += e;
        worst = std::max(worst, e);
    }
    double seconds = (double)pictures.size() * BENCH_RATE.den / BENCH_RATE.num;
    double megabytes = std::filesystem::file_size(file) / 1e6;
    printf("  scene at frame %-5ld PSNR %5.1f dB, worst frame %5.1f dB, %6.1f MB a minute\n", first,
           psnr(total / (samples * pictures.size())), psnr(worst / samples), megabytes * 60 / seconds);
}

int main(int argc, char** argv)
{
    int width = 1280, height = 720;
    double seconds = 4;
    if (argc > 1 && sscanf(argv[1], "%dx%d", &width, &height) != 2)
        return fprintf(stderr, "usage: capture_quality [WIDTHxHEIGHT] [SECONDS]\n"), 2;
    if (argc > 2)
        seconds = std::max(0.04, atof(argv[2]));
    std::string file = benchStartShow("capture_quality", width, height);
    printf("H.264 captures at %dx%d against the frames drawn, %.1f s from the start of each scene\n", width, height,
           seconds);
    for (long first : benchSceneStarts()) {
        std::vector<long> frames;
        for (long f = first; f < first + lround(seconds * BENCH_RATE.num / BENCH_RATE.den); f++)
            frames.push_back(f);
        BenchTime draw, read;
        std::vector<Picture> pictures = benchDrawAndReadBack(frames, &draw, &read);
        measure(first, pictures, file);
    }
    std::filesystem::remove(file);
    return 0;
}
