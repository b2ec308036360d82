// The review tools' JPEG reader (the contact sheet of the generated
// pictures): a picture it returns holds all the pixels it claims.
#include "fuzz_support.h"
#include "jpeg_in.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Raster picture = readJpeg(fuzzScratchFile(data, size, ".jpg"));
    FUZZ_CHECK(picture.width >= 0 && picture.height >= 0);
    FUZZ_CHECK(picture.pixels.size() == (size_t)picture.width * picture.height);
    return 0;
}
