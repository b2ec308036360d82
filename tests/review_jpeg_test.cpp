// The review tools' JPEG reader: a good picture reads whole; a file whose data
// is corrupt or cut short gives nothing rather than a partly made-up picture,
// and a few hundred bytes claiming millions of pixels are refused at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bad_files.h"
#include "jpeg_in.h"
#include "jpeg_writer.h"
#include "temp_dir.h"

TEST(ReviewJpeg, ReadsAGoodPictureAndNothingFromABadOne)
{
    const std::filesystem::path dir = testTempDir();
    const std::string good = (dir / "good.jpg").string();
    // Noise, so that the scan data fills most of the file.
    const std::string noise = badRandomBytes(40 * 30 * 3);
    ASSERT_TRUE(writeJpeg(good, 40, 30, 3, std::vector<unsigned char>(noise.begin(), noise.end())));
    Raster picture = readJpeg(good);
    ASSERT_EQ(picture.width, 40);
    ASSERT_EQ(picture.height, 30);
    EXPECT_NEAR(rasterAt(picture, 20, 15).g, (unsigned char)noise[(15 * 40 + 20) * 3 + 1] / 255.0f, 0.05f);

    const std::string bytes = readBytes(good);
    std::string corrupt = bytes;
    corrupt.replace(bytes.size() / 2, 2, "\xff\xd5", 2);  // a marker inside the scan
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut short", bytes.substr(0, bytes.size() / 2)},
        {"corrupt data", corrupt},
        {"a header claiming 65281x253", readBytes(QUOB_REVIEW_JPEG_SEEDS "/claims_65281x253_cut_short.jpg")},
        {"a header claiming 65281x768", readBytes(QUOB_REVIEW_JPEG_SEEDS "/claims_65281x768_cut_short.jpg")},
    };
    for (const Case& c : cases) {
        const std::filesystem::path path = dir / "bad.jpg";
        writeFile(path, c.bytes);
        EXPECT_EQ(readJpeg(path.string()).width, 0) << c.name;
    }
}
