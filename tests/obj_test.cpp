/*
 * Writes small OBJ files into a temporary directory, loads them with quobLoadOBJ and compares the
 * meshes and fatal reports with what is expected. Most inputs are rows of one table, run by a
 * single test that hands each filled mesh to a shared check. The remaining tests cover what a row
 * cannot express: equal normals along a seam, a block's capacity, a missing file, data that
 * follows the first face, and the moment at which a report comes. Each test sets up the GL context
 * before it loads, and gives the list back at its end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/winproc.h"
#include "geometry/obj.h"
#include "gl_fixture.h"
#include "release.h"
#include "render/loadbar.h"
#include "report_capture.h"
#include "temp_dir.h"

using Ints = std::vector<int32_t>;

// What one mesh of a MeshList must hold.
struct MeshShape {
    int vertices;
    // Left empty while vertices is not 0, this means that the indices are not compared.
    Ints indices;
    // The normals flag selects the expected length of the first normal: 2 when true, 1 when false.
    // A row with normals from the file and a filled mesh must therefore give its first vertex a
    // normal of length 2.
    bool texcoords, normals; // arrays present
    // Counts pairs of vertices, not single vertices. Above 0 it also requires the mesh to have
    // positionIndices, and at 0 it requires that pointer to be null.
    int seams;
    Vec3 firstPosition;
};

struct ObjCase {
    const char* name;
    std::string text;
    int count;                     // of the MeshList
    // May be shorter than count: "three groups, one block" has count 3 and one shape, so entries 1
    // and 2 must be null.
    std::vector<MeshShape> meshes; // the filled entries, in order; the rest are null
    std::string fatal;             // the only report expected ("<path>" stands for the file), or ""
};

// These strings must stay above objCases, because globals of one source file are initialised in
// the order of their definition and the table's rows are built from them.
static const std::string tri = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
static const std::string quadCorners = tri + "v -1 1 0\n";

// n copies of a line.
static std::string lines(int n, const std::string& line)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += line;
    return s;
}

// 17 texture coordinates, each used with position 1 in a face of its own.
static std::string seventeenCombinations()
{
    // Positions 2 and 3 keep texture coordinate 1 and give one vertex each. The expected 18
    // vertices leave 16 for position 1, so its 17th combination is the one reported, and 16
    // vertices of one position make 15 seam pairs.
    std::string s = tri + lines(17, "vt 0 0\n");
    for (int i = 1; i <= 17; i++)
        s += "f 1/" + std::to_string(i) + " 2/1 3/1\n";
    return s;
}

// The comment line has exactly length characters without its line feed: 998 gives "#" and 997
// times "x". The length must be at least 1, since length - 1 becomes an unsigned count.
static std::string withLength(int length)
{
    return "#" + std::string(length - 1, 'x') + "\n" + tri + "f 1 2 3\n";
}

static const MeshShape oneTriangle = {3, {0, 1, 2}, false, false, 0, {0, 0, 0}};

// Face indices count from 1 through the whole file, while mesh indices start at 0 in each block
// and follow first use. In "seam in a vt block", 2/4 differs from the earlier 2/2, so position 2
// gets a second vertex, number 3; 4/4 becomes 4 and 3/3 is vertex 2 again, which gives 0 1 2 3 4 2
// and one seam. In "indices read with %i", 011 is octal and selects position 9, hence the first
// position 0 0 9.
static const std::vector<ObjCase> objCases = {
    {"no group line", tri + "f 1 2 3\n", 1, {oneTriangle}, ""},
    {"second block without groups", tri + "f 1 2 3\n" + tri + "f 4 5 6\n", 1, {oneTriangle},
     "OBJ data order error with groups"},
    {"three groups, one block", "g a\ng b\n" + tri + "g c\nf 1 2 3\n", 3, {oneTriangle}, ""},
    {"four vertices, two faces", quadCorners + "f 1 2 3\nf 1 3 4\n", 1, {{4, {0, 1, 2, 0, 2, 3}, false, false, 0, {}}},
     ""},
    {"seam in a vt block", quadCorners + "vt 0 0\nvt 1 0\nvt 0 1\nvt 1 1\nf 1/1 2/2 3/3\nf 2/4 4/4 3/3\n", 1,
     {{5, {0, 1, 2, 3, 4, 2}, true, false, 1, {}}}, ""},
    {"vn block", tri + "vn 0 0 2\nf 1//1 2//1 3//1\n", 1, {{3, {0, 1, 2}, false, true, 0, {}}}, ""},
    {"index bases in the second block",
     "g a\n" + tri + "vt 0 0\nvn 0 0 2\nf 1/1/1 2/1/1 3/1/1\ng b\nv 5 6 7\nv 1 1 1\nv 2 2 2\nvt 1 1\nvn 2 0 0\n"
                     "f 4/2/2 6/2/2 5/2/2\n",
     2,
     {{3, {0, 1, 2}, true, true, 0, {}}, {3, {0, 1, 2}, true, true, 0, {5, 6, 7}}}, ""},
    {"vt between blocks joins them", tri + "f 1 2 3\nvt 0 0\n" + tri + "f 4/1 5/1 6/1\n", 1,
     {{6, {0, 1, 2, 3, 4, 5}, true, false, 0, {}}}, ""},
    {"four corners give one triangle", quadCorners + "f 1 2 3 4\n", 1, {{3, {0, 1, 2}, false, false, 0, {}}}, ""},
    {"vertices after the last face", "g a\ng b\n" + tri + "f 1 2 3\n" + tri, 2,
     {oneTriangle, {0, {}, false, false, 0, {}}}, "OBJ block without faces: <path> line 7"},
    {"line of 998 characters", withLength(998), 1, {oneTriangle}, ""},
    {"last line without a line feed", tri + "f 1 2 3\nf 3 2 1", 1, {oneTriangle}, ""},
    {"missing numbers are 0", "v 4\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", 1, {{3, {0, 1, 2}, false, false, 0, {4, 0, 0}}}, ""},
    // A number that is not finite is refused; the developer mode goes on with 0.
    {"nan position", "v nan 2 3\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", 1, {{3, {0, 1, 2}, false, false, 0, {0, 2, 3}}},
     "OBJ number that is not finite: <path> line 1"},
    {"infinite texture coordinate", tri + "vt 0 -inf\nf 1/1 2/1 3/1\n", 1, {{3, {0, 1, 2}, true, false, 0, {}}},
     "OBJ number that is not finite: <path> line 4"},
    {"overflowing normal", tri + "vn 0 0 2\nvn 0 0 1e39\nf 1//1 2//1 3//1\n", 1, {{3, {0, 1, 2}, false, true, 0, {}}},
     "OBJ number that is not finite: <path> line 5"},
    {"indices read with %i", tri + lines(5, "v 0 0 0\n") + "v 0 0 9\nf 011 02 0x3\n", 1,
     {{3, {0, 1, 2}, false, false, 0, {0, 0, 9}}}, ""},
    {"carriage returns", "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2 3\r\n", 1, {oneTriangle}, ""},
    {"position index past the block", tri + "f 1 2 4\n", 1, {{0, {}, false, false, 0, {}}},
     "OBJ face index out of range: <path> line 4"},
    {"position index 0", tri + "f 0 1 2\n", 1, {{0, {}, false, false, 0, {}}},
     "OBJ face index out of range: <path> line 4"},
    {"negative index", tri + "f -1 -2 -3\n", 1, {{0, {}, false, false, 0, {}}},
     "OBJ face index out of range: <path> line 4"},
    {"index of the first block in the second", "g a\n" + tri + "f 1 2 3\ng b\n" + tri + "f 1 5 6\n", 2,
     {oneTriangle, {0, {}, false, false, 0, {}}}, "OBJ face index out of range: <path> line 10"},
    {"texture index past the block", tri + "vt 0 0\nf 1/1 2/2 3/1\n", 1, {{0, {}, true, false, 0, {}}},
     "OBJ face index out of range: <path> line 5"},
    {"face without the block's texture indices", tri + "vt 0 0\nf 1 2 3\nf 1/1 2/1 3/1\n", 1,
     {{3, {0, 1, 2}, true, false, 0, {}}}, "OBJ face does not match the block's format: <path> line 5"},
    {"face with indices the block has no data for", tri + "f 1/1/1 2/1/1 3/1/1\n", 1, {{0, {}, false, false, 0, {}}},
     "OBJ face does not match the block's format: <path> line 4"},
    {"face without normals in a vn block", tri + "vn 0 0 1\nf 1 2 3\n", 1, {{0, {}, false, true, 0, {}}},
     "OBJ face does not match the block's format: <path> line 5"},
    {"17 combinations for one position", seventeenCombinations(), 1,
     {{18, Ints{}, true, false, 15, {}}}, "ERREUR: quobLoadOBJ out of hash!"},
    // Each block starts from an empty weld table, the slots past the first included.
    {"seams in two blocks",
     "g a\ng b\n" + tri + "vt 0 0\nvt 1 1\nf 1/1 2/1 3/1\nf 1/2 2/2 3/2\n" + tri +
         "vt 0 0\nvt 1 1\nf 4/3 5/3 6/3\nf 4/4 5/4 6/4\n",
     2, {{6, {0, 1, 2, 3, 4, 5}, true, false, 3, {}}, {6, {0, 1, 2, 3, 4, 5}, true, false, 3, {}}}, ""},
};

// The ASSERT leaves only this function, so after a null mesh the calling test still goes on to its
// other entries and to the release.
static void expectMesh(const Mesh* mesh, const MeshShape& want)
{
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertexCount, want.vertices);
    // A mesh expected to have no vertices is still compared, and must have no triangles. Only a
    // shape with vertices but no listed indices skips this check.
    if (!want.indices.empty() || want.vertices == 0) {
        EXPECT_EQ(Ints(mesh->indices, mesh->indices + mesh->triangleCount * 3), want.indices);
    }
    EXPECT_EQ(mesh->seamPairCount, want.seams);
    EXPECT_EQ(mesh->positionIndices != nullptr, want.seams > 0);
    // An empty mesh has no element 0 to read.
    if (want.vertices > 0) {
        EXPECT_EQ(mesh->texcoords != nullptr, want.texcoords);
        EXPECT_EQ(mesh->positions[0].x, want.firstPosition.x);
        EXPECT_EQ(mesh->positions[0].y, want.firstPosition.y);
        EXPECT_EQ(mesh->positions[0].z, want.firstPosition.z);
        // Generated normals have unit length; the file's are kept as given.
        const Vec3& n = mesh->normals[0];
        // The squared length is compared, which saves a square root: a normal such as 0 0 2 gives
        // 4, a generated one gives 1.
        EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, want.normals ? 4.0f : 1.0f, 1e-5);
    }
}

TEST(Obj, LoadsBlocksFacesAndReportsEveryFault)
{
    glTestContext();
    auto dir = testTempDir();
    for (const ObjCase& c : objCases) {
        SCOPED_TRACE(c.name);
        // Every case overwrites the same file, so a case depends on its own text alone.
        std::string path = (dir / "mesh.obj").string();
        writeFile(path, c.text);
        ReportCapture reports;
        MeshList* list = quobLoadOBJ(path.c_str());
        std::string fatal = c.fatal;
        // The table cannot know the temporary directory, so the real path replaces the six
        // characters of the marker here.
        size_t at = fatal.find("<path>");
        if (at != std::string::npos)
            fatal.replace(at, 6, path);
        // Whole lists are compared, so a second report of the same fault fails the case as well as
        // a missing one.
        EXPECT_EQ(reports.fatals, fatal.empty() ? std::vector<std::string>{} : std::vector<std::string>{fatal});
        // Must hold before the loop, which reads c.count entries of the list.
        ASSERT_EQ(list->count, c.count);
        for (int k = 0; k < c.count; k++) {
            SCOPED_TRACE(k);
            if (k < (int)c.meshes.size())
                expectMesh(list->meshes[k], c.meshes[k]);
            else
                EXPECT_EQ(list->meshes[k], nullptr);
        }
        releaseMeshList(list);
    }
}

// The first face lies in the xy plane and its normal is +z; the second lies in the yz plane and
// its normal is +x. The two corners on the fold have a vertex on each side, hence two pairs. Both
// vertices of a pair must carry the joint normal (1, 0, 1) / sqrt(2), or the fold would show a
// lighting edge.
TEST(Obj, SeamVerticesEndWithTheSameNormal)
{
    glTestContext();
    std::string path = (testTempDir() / "seam.obj").string();
    // A folded strip: position 2 meets two texture coordinates across the fold.
    writeFile(path, "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nvt 0 0\nvt 1 1\n"
                    "f 1/1 2/1 3/1\nf 1/2 3/2 4/2\n");
    MeshList* list = quobLoadOBJ(path.c_str());
    const Mesh* mesh = list->meshes[0];
    ASSERT_EQ(mesh->seamPairCount, 2);
    for (int i = 0; i < mesh->seamPairCount; i++) {
        // seamPairs is flat: pair i takes the entries 2i and 2i + 1, both of them vertex numbers.
        const Vec3& a = mesh->normals[mesh->seamPairs[i * 2]];
        const Vec3& b = mesh->normals[mesh->seamPairs[i * 2 + 1]];
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.z, b.z);
        EXPECT_NEAR(a.x, 0.70710677f, 1e-6) << "the sum of +z and +x, normalised";
    }
    releaseMeshList(list);
}

TEST(Obj, DataBeyondABlocksCapacityIsRejected)
{
    glTestContext();
    std::string path = (testTempDir() / "big.obj").string();
    writeFile(path, lines(1000001, "v 1 2 3\n") + "f 1 2 3\n");
    ReportCapture reports;
    MeshList* list = quobLoadOBJ(path.c_str());
    EXPECT_EQ(reports.fatals,
              std::vector<std::string>{"OBJ positions beyond a block's capacity: " + path + " line 1000001"});
    // The face after the rejected line is still loaded. Its three corners have equal coordinates
    // but stay three vertices, since their position indices differ.
    EXPECT_EQ(list->meshes[0]->vertexCount, 3);
    releaseMeshList(list);
}

TEST(Obj, MissingFileIsReported)
{
    glTestContext();
    ReportCapture reports;
    MeshList* list = quobLoadOBJ("no/such/mesh.obj");
    EXPECT_EQ(reports.fatals, std::vector<std::string>{"error opening file: no/such/mesh.obj"});
    // Even without a file the caller gets a list with one mesh, which has no triangles.
    ASSERT_EQ(list->count, 1);
    EXPECT_EQ(list->meshes[0]->triangleCount, 0);
    releaseMeshList(list);
}

// A corner writes the file's data to its vertex every time, so a vertex first
// used before the block's "vt" or "vn" lines still ends with their values.
TEST(Obj, VerticesTakeDataThatArrivesAfterTheirFirstFace)
{
    glTestContext();
    std::string path = (testTempDir() / "late.obj").string();
    struct Case {
        const char* data;
        const char* face;
        bool normals;
    } cases[] = {{"vt 0.25 0.75\n", "f 1/1 2/1 3/1\n", false}, {"vn 0 0 2\n", "f 1//1 2//1 3//1\n", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        // The first face names positions only; the second uses the same three positions with the
        // new data. The vertex count must stay 3 while the triangles become 2.
        writeFile(path, tri + "f 1 2 3\n" + c.data + c.face);
        MeshList* list = quobLoadOBJ(path.c_str());
        const Mesh* mesh = list->meshes[0];
        ASSERT_EQ(mesh->vertexCount, 3);
        ASSERT_EQ(mesh->triangleCount, 2);
        for (int v = 0; v < 3; v++) {
            const Vec3& got = c.normals ? mesh->normals[v] : mesh->texcoords[v];
            // These values have exact float representations, so they can be compared with
            // EXPECT_EQ. The normal keeps its length of 2.
            Vec3 want = c.normals ? Vec3{0, 0, 2} : Vec3{0.25f, 0.75f, 0};
            EXPECT_EQ(got.x, want.x) << "vertex " << v;
            EXPECT_EQ(got.y, want.y) << "vertex " << v;
            EXPECT_EQ(got.z, want.z) << "vertex " << v;
        }
        releaseMeshList(list);
    }
}

// A line that is too long is found by the first pass, before any mesh of the
// file is built; the developer switch lets both passes report it.
TEST(Obj, LongLineIsReportedBeforeAnyMeshIsBuilt)
{
    glTestContext();
    std::string path = (testTempDir() / "long.obj").string();
    writeFile(path, "g a\n" + tri + "f 1 2 3\ng b\n" + tri + std::string(999, '#') + "\nf 4 5 6\n");
    ReportCapture reports;
    // The hook's lambda captures nothing, so the variables it uses need static storage. They
    // outlive one run of the test, which is why both are set afresh below.
    static std::vector<int> stepsAtReport;
    static std::string expected;
    expected = "OBJ line too long! " + path + " line 10 has more than 998 characters";
    stepsAtReport.clear();
    quobReportHook = [](const char* message, int) {
        EXPECT_EQ(message, expected);
        stepsAtReport.push_back(quobLoadStep);
    };
    quobLoaded = 0;
    int before = quobLoadStep;
    MeshList* list = quobLoadOBJ(path.c_str());
    // The second report comes one step later because by then the mesh of group a has been built.
    EXPECT_EQ(stepsAtReport, (std::vector<int>{before, before + 1})) << "once per pass, the first before any mesh";
    ASSERT_EQ(list->count, 2);
    EXPECT_EQ(list->meshes[1]->triangleCount, 1) << "the long line is left out";
    releaseMeshList(list);
}
