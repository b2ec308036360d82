// The JPEG wrapper: decoding to pixels, and a texture made of the file as
// colour and as alpha at once (on GL stubs). A failed picture is one white
// pixel; nothing else is returned without its full size.
#include <cstdlib>

#include "common/winproc.h"
#include "fuzz_support.h"
#include "image/jpeg.h"

void fuzzStubGL();

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = (fuzzQuietReports(), fuzzStubGL(), quobLoaded = 1, true);
    (void)ready;
    const char* path = fuzzScratchFile(data, size, ".jpg");
    int width = 0, height = 0;
    unsigned char* pixels = quobLoadJpegPixels(path, &width, &height);
    FUZZ_CHECK(pixels && width >= 1 && height >= 1 && width <= QUOB_JPEG_MAX_SIDE && height <= QUOB_JPEG_MAX_SIDE);
    FUZZ_CHECK((long long)width * height <= QUOB_JPEG_MAX_PIXELS);
    free(pixels);
    Texture* texture = quobLoadJpegTexture(path, path, QUOB_NOMIPMAP);
    FUZZ_CHECK(texture->width <= 2048 && texture->height <= 2048);
    free(texture);
    return 0;
}
