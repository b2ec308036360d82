#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "geometry/obj_numbers.h"

// Every data and face line of the show's two meshes reads the same through
// the loader's number reader as through sscanf, in each format a block can
// ask for, so the meshes come out as sscanf would make them.
TEST(ContentMeshes, EveryLineReadsAsSscanfReadsIt)
{
    for (const char* name : {"thinker1.obj", "fingerlo.obj"}) {
        std::ifstream file(std::string(QUOB_TEST_DATA_DIR) + "/" + name);
        ASSERT_TRUE(file) << name;
        std::string line;
        int lines = 0, faces = 0, data = 0;
        while (std::getline(file, line)) {
            lines++;
            if (line.compare(0, 2, "f ") == 0) {
                faces++;
                for (ObjFaceFormat format : {QUOB_FACE_P, QUOB_FACE_PT, QUOB_FACE_PN, QUOB_FACE_PTN}) {
                    int fast[3][3] = {}, slow[3][3] = {};
                    ASSERT_EQ(quobObjScanFace(line.c_str(), format, fast),
                              quobObjScanFaceSlow(line.c_str(), format, slow))
                        << name << " line " << lines;
                    ASSERT_EQ(memcmp(fast, slow, sizeof fast), 0) << name << " line " << lines;
                }
            } else if (line[0] == 'v') {
                data++;
                ObjDataFormat format = line[1] == 't' ? QUOB_DATA_VT : line[1] == 'n' ? QUOB_DATA_VN : QUOB_DATA_V;
                Vec3 fast = {0, 0, 0}, slow = {0, 0, 0};
                ASSERT_EQ(quobObjScanData(line.c_str(), format, &fast),
                          quobObjScanDataSlow(line.c_str(), format, &slow))
                    << name << " line " << lines;
                ASSERT_EQ(memcmp(&fast, &slow, sizeof fast), 0) << name << " line " << lines << ": " << line;
            }
        }
        EXPECT_GT(faces, 100) << name;
        EXPECT_GT(data, 100) << name;
    }
}
