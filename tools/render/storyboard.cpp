// quob-storyboard: the whole show on one picture, a frame every few seconds
// with "pattern:row" under each, so an author sees the show at once.
//
//     quob-storyboard [-s WIDTHxHEIGHT] [-e ROWS] [-c COLUMNS] OUT.png
//
// Frames are WIDTHxHEIGHT (240x135 by default), one every ROWS rows (50, two
// seconds) from row 0 to the end of the show, COLUMNS to a line (10). Each
// frame is drawn as the show plays it, after the show's frames before it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sys.h"
#include "play_rows.h"
#include "png_write.h"
#include "shell/headless.h"
#include "shell/startup.h"
#include "sync/rows.h"
#include "type.h"

enum { SHOW_END_ROW = 7648, GAP = 6, LABEL_HEIGHT = 16 };

struct Board {
    int width = 240, height = 135;
    int every = 50, columns = 10;
    std::string out;
};

static const char* parseArgs(int argc, char** argv, Board* b)
{
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        bool option = a[0] == '-' && strlen(a) == 2 && strchr("sec", a[1]);
        if (option && i + 1 >= argc)
            return "an option lacks its value";
        if (option && a[1] == 's' && sscanf(argv[++i], "%dx%d", &b->width, &b->height) != 2)
            return "bad size";
        else if (option && a[1] == 'e' && (b->every = atoi(argv[++i])) < 1)
            return "bad row step";
        else if (option && a[1] == 'c' && (b->columns = atoi(argv[++i])) < 1)
            return "bad column count";
        else if (!option && !b->out.empty())
            return "more than one output";
        else if (!option)
            b->out = a;
    }
    if (b->width < 16 || b->height < 16 || b->width > 1920 || b->height > 1080)
        return "the frame size must lie between 16x16 and 1920x1080";
    if (b->out.empty())
        return "no output file";
    return nullptr;
}

// Copies a frame into the sheet at (left, top).
static void paste(std::vector<unsigned char>& sheet, int sheetWidth, const std::vector<unsigned char>& frame,
                  int width, int height, int left, int top)
{
    for (int y = 0; y < height; y++)
        std::copy_n(&frame[(size_t)y * width * 4], (size_t)width * 4,
                    &sheet[(((size_t)top + y) * sheetWidth + left) * 4]);
}

// Light grey captions over the sheet.
static void drawCaptions(std::vector<unsigned char>& sheet, const Mask& captions)
{
    for (size_t i = 0; i < captions.values.size(); i++) {
        float a = std::min(1.0f, captions.values[i]);
        for (int c = 0; c < 3; c++)
            sheet[i * 4 + c] = (unsigned char)(sheet[i * 4 + c] * (1 - a) + 215 * a);
    }
}

int main(int argc, char** argv)
{
    Board b;
    if (const char* why = parseArgs(argc, argv, &b)) {
        fprintf(stderr, "quob-storyboard: %s\nusage: quob-storyboard [-s WIDTHxHEIGHT] [-e ROWS] [-c COLUMNS] OUT.png\n",
                why);
        return 2;
    }
    b.out = std::filesystem::absolute(b.out).string();
    Typeface* face = typefaceOpen("Liberation Mono");
    if (!face || !quobSysEnterProgramFolder()) {
        typefaceClose(face);
        return 1;
    }

    int frames = (SHOW_END_ROW - 1) / b.every + 1;
    int lines = (frames + b.columns - 1) / b.columns;
    int pitchX = b.width + GAP, pitchY = b.height + LABEL_HEIGHT + GAP;
    int sheetWidth = GAP + b.columns * pitchX, sheetHeight = GAP + lines * pitchY;
    std::vector<unsigned char> sheet((size_t)sheetWidth * sheetHeight * 4, 40);
    Mask captions = maskCreate(sheetWidth, sheetHeight);
    TypeStyle style = {face, 12, 0, TYPE_LEFT};

    quobStartHeadless(b.width, b.height, 1.7777778f);
    std::vector<unsigned char> frame((size_t)b.width * b.height * 4);
    PlayRows play;
    for (int i = 0; i < frames; i++) {
        int row = i * b.every;
        playRowsRender(&play, row, frame.data());
        int left = GAP + (i % b.columns) * pitchX, top = GAP + (i / b.columns) * pitchY;
        paste(sheet, sheetWidth, frame, b.width, b.height, left, top);
        typeText(captions, style, (float)left, (float)(top + b.height + LABEL_HEIGHT - 4), sync_format_row(row));
    }
    quobExit();
    typefaceClose(face);
    drawCaptions(sheet, captions);
    for (size_t i = 3; i < sheet.size(); i += 4)
        sheet[i] = 255;
    std::string error;
    if (!pngWrite(b.out.c_str(), sheetWidth, sheetHeight, sheet.data(), &error)) {
        fprintf(stderr, "quob-storyboard: cannot write %s: %s\n", b.out.c_str(), error.c_str());
        return 1;
    }
    printf("%s: %d frames, one every %d rows\n", b.out.c_str(), frames, b.every);
    return 0;
}
