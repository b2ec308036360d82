// quob_contact_sheet DATA_DIR OUT.png: every picture of the show on one sheet,
// each scaled to one row height and labelled with its file name, for review.
// quob_contact_sheet --one IN.jpg OUT.png converts a single picture at full size.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>

#include "jpeg_in.h"
#include "type.h"

// Sizes in pixels. The label height is a band of its own under each picture, and the cell width is
// the most a thumbnail may take.
enum { CELL_HEIGHT = 180, LABEL_HEIGHT = 26, GAP = 12, COLUMNS = 6, CELL_WIDTH = 320 };

static std::vector<std::string> sheetFiles()
{
    std::vector<std::string> files;
    for (int i = 1; i <= 35; i++) {
        char name[32];
        std::snprintf(name, sizeof name, "trund%03d.jpg", i);
        files.push_back(name);
    }
    const char* others[] = {"gump_1.jpg",         "gump_2.jpg",         "gump_4.jpg",      "envi.jpg",
                            "pallo.jpg",          "pallo2.jpg",         "transmission.jpg", "thumb.jpg",
                            "creds2.jpg",         "ruvezoze2_c.jpg",    "ruvezoze2_a.jpg", "creds_c.jpg",
                            "creds_a.jpg",        "we-are-back_c.jpg",  "we-are-back_a.jpg"};
    files.insert(files.end(), std::begin(others), std::end(others));
    return files;
}

// Area-averaged copy of the picture scaled to the given height, at most maxWidth wide.
static Raster thumbnail(const Raster& picture, int height, int maxWidth)
{
    // A 640x480 picture at height 180 becomes 240 wide. One of 1024x512 would be 360 and is held
    // to 320, with the height unchanged.
    int width = std::min(maxWidth, picture.width * height / picture.height);
    Raster out = rasterCreate(width, height);
    for (int y = 0; y < height; y++) {
        // The source rows that fall on this output row, at least one. When 90 rows are enlarged to
        // 180, row 0 would otherwise cover 0 to 0, leaving nothing to average and a division by
        // zero below.
        int y0 = y * picture.height / height, y1 = std::max(y0 + 1, (y + 1) * picture.height / height);
        for (int x = 0; x < width; x++) {
            int x0 = x * picture.width / width, x1 = std::max(x0 + 1, (x + 1) * picture.width / width);
            Rgb sum = {0, 0, 0};
            for (int sy = y0; sy < y1; sy++)
                for (int sx = x0; sx < x1; sx++)
                    sum = rgbAdd(sum, picture.pixels[(size_t)sy * picture.width + sx]);
            // Divided by the number of source pixels added up, so brightness does not depend on
            // the scale.
            rasterAt(out, x, y) = rgbScale(sum, 1.0f / ((y1 - y0) * (x1 - x0)));
        }
    }
    return out;
}

// Writes 8-bit RGB without alpha, one row at a time, so only a single converted row is held
// besides the picture.
static bool writePng(const std::string& path, const Raster& picture)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, so a failure in the calls below ends
    // up in this branch.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row((size_t)picture.width * 3);
    for (int y = 0; y < picture.height; y++) {
        for (int x = 0; x < picture.width; x++) {
            Rgb c = picture.pixels[(size_t)y * picture.width + x];
            // Clamped first, since a value outside a byte's range has no defined conversion.
            // Adding a half rounds to nearest: 0.5 gives 127.5 and is stored as 128.
            row[x * 3] = (png_byte)(clamp01(c.r) * 255 + 0.5f);
            row[x * 3 + 1] = (png_byte)(clamp01(c.g) * 255 + 0.5f);
            row[x * 3 + 2] = (png_byte)(clamp01(c.b) * 255 + 0.5f);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing writes out what is still buffered, so a full disk may show only here.
    return std::fclose(file) == 0;
}

// Nothing is clipped: the picture must fit the sheet at this place, which the grid and the
// thumbnail limits in makeSheet ensure.
static void paste(Raster& sheet, const Raster& picture, int left, int top)
{
    for (int y = 0; y < picture.height; y++)
        for (int x = 0; x < picture.width; x++)
            rasterAt(sheet, left + x, top + y) = picture.pixels[(size_t)y * picture.width + x];
}

// The mask must have the sheet's exact size, because one index serves both.
static void label(Raster& sheet, const Mask& text, Rgb colour)
{
    for (size_t i = 0; i < sheet.pixels.size(); i++)
        sheet.pixels[i] = rgbMix(sheet.pixels[i], colour, text.values[i]);
}

static bool makeSheet(const std::string& dir, const std::string& out)
{
    std::vector<std::string> files = sheetFiles();
    // Rounded up so that a partly filled last row counts: 50 files in 6 columns need 9 rows.
    int rows = ((int)files.size() + COLUMNS - 1) / COLUMNS;
    int pitchX = CELL_WIDTH + GAP, pitchY = CELL_HEIGHT + LABEL_HEIGHT + GAP;
    // Each pitch ends in a gap, so one more in front gives equal margins on both sides. Six
    // columns come to 12 + 6 * 332 = 2004 pixels.
    Raster sheet = rasterCreate(GAP + COLUMNS * pitchX, GAP + rows * pitchY);
    std::fill(sheet.pixels.begin(), sheet.pixels.end(), Rgb{0.16f, 0.16f, 0.17f});
    // All captions gather in this one mask, so the pass over the whole sheet in label runs once
    // instead of once per picture.
    Mask names = maskCreate(sheet.width, sheet.height);
    Typeface* face = typefaceOpen("Liberation Mono");
    if (!face)
        return false;
    TypeStyle style = {face, 15, 0, TYPE_LEFT};
    for (size_t i = 0; i < files.size(); i++) {
        Raster picture = readJpeg(dir + "/" + files[i]);
        // Zero width is taken as a failed read, and a single one abandons the sheet before
        // anything is written.
        if (picture.width == 0)
            return false;
        // File 8 lands in column 2 of row 1, at left 12 + 2 * 332 = 676 and top 12 + 218 = 230.
        int left = GAP + (int)(i % COLUMNS) * pitchX, top = GAP + (int)(i / COLUMNS) * pitchY;
        paste(sheet, thumbnail(picture, CELL_HEIGHT, CELL_WIDTH), left, top);
        char caption[96];
        // The size shown is the source picture's, not the thumbnail's.
        std::snprintf(caption, sizeof caption, "%s %dx%d", files[i].c_str(), picture.width, picture.height);
        typeText(names, style, (float)left, (float)(top + CELL_HEIGHT + 18), caption);
    }
    label(sheet, names, Rgb{0.85f, 0.85f, 0.8f});
    return writePng(out, sheet);
}

// Exits with 0 on success, 1 when reading or writing fails and 2 for wrong arguments. Three
// arguments without --one in front also get the usage line.
int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--one") == 0) {
        Raster picture = readJpeg(argv[2]);
        return picture.width > 0 && writePng(argv[3], picture) ? 0 : 1;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: quob_contact_sheet DATA_DIR OUT.png | --one IN.jpg OUT.png\n");
        return 2;
    }
    return makeSheet(argv[1], argv[2]) ? 0 : 1;
}
