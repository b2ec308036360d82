// Every reader of the show's pictures, meshes and shaders against the ways a
// file goes bad: each fault ends in one message that names the file and what
// is wrong (in a normal run that message ends the program with status 1).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "bad_files.h"
#include "geometry/obj.h"
#include "gl_fixture.h"
#include "image/jpeg.h"
#include "jpeg_writer.h"
#include "release.h"
#include "render/shader.h"
#include "report_capture.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

struct BadDataKind {
    const char* name;
    const char* file;
    std::string good;
    std::function<void(const std::string& path)> load;
    // The start of the first report for each fault; <path> stands for the file.
    const char* first[BAD_FAULTS];
};

static std::string goodJpeg(const fs::path& dir)
{
    std::vector<unsigned char> pixels(16 * 16 * 3);
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = (unsigned char)(i * 7);
    std::string path = (dir / "good.jpg").string();
    EXPECT_TRUE(writeJpeg(path, 16, 16, 3, pixels));
    return readBytes(path);
}

// Its first half holds vertices only.
static const std::string goodObj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nv 0 0 1\nv 1 0 1\nf 1 2 3\nf 2 4 3\n";
static const char* passVS = "void main() { gl_Position = ftransform(); }\n";
static const char* whiteFS = "void main() { gl_FragColor = vec4(1.0); }\n";

// Loads the pair with a bad fragment shader; the developer mode's retry then
// finds the good one, written back after the first report.
static void loadShaderPair(const std::string& fsPath)
{
    static std::string repairPath;
    repairPath = fsPath;
    fs::path vsPath = fs::path(fsPath).parent_path() / "pass.vs";
    writeFile(vsPath, passVS);
    quobReportHook = [](const char* message, int fatal) {
        ReportCapture::record(message, fatal);
        fs::remove_all(repairPath);
        writeFile(repairPath, whiteFS);
    };
    quobLoadShader("t", vsPath.c_str(), fsPath.c_str(), "");
}

TEST(BadData, PicturesMeshesAndShadersAreRefusedByName)
{
    glTestContext();
    fs::path dir = testTempDir();
    const char* opening = "error opening file: <path>";
    const char* directory = "error opening file: <path> (is a directory)";
    const char* compiling = "Error compiling shader t (<vs>, <path>) [FS]: ";
    BadDataKind kinds[] = {
        {"JPEG", "picture.jpg", goodJpeg(dir),
         [](const std::string& path) {
             int w, h;
             free(quobLoadJpegPixels(path.c_str(), &w, &h));
         },
         {opening, "error decoding <path>: Empty input file", "error decoding <path>: Premature end of JPEG file",
          "error decoding <path>: Not a JPEG file: starts with 0x", directory}},
        {"OBJ", "mesh.obj", goodObj, [](const std::string& path) { releaseMeshList(quobLoadOBJ(path.c_str())); },
         {opening, "OBJ without faces: <path>", "OBJ without faces: <path>", "OBJ without faces: <path>", directory}},
        {"shader", "white.fs", whiteFS, loadShaderPair,
         {opening, compiling, compiling, compiling, directory}},
    };
    for (const BadDataKind& kind : kinds) {
        for (int f = 0; f < BAD_FAULTS; f++) {
            SCOPED_TRACE(testing::Message() << kind.name << ", " << badFaultName((BadFault)f));
            std::string path = (dir / kind.file).string();
            makeBadFile(path, kind.good, (BadFault)f);
            ReportCapture reports;
            kind.load(path);
            ASSERT_FALSE(reports.fatals.empty());
            std::string want = kind.first[f];
            for (auto [tag, value] : {std::pair<std::string, std::string>{"<path>", path},
                                      {"<vs>", (dir / "pass.vs").string()}})
                for (size_t at; (at = want.find(tag)) != std::string::npos;)
                    want.replace(at, tag.size(), value);
            EXPECT_EQ(reports.fatals[0].substr(0, want.size()), want) << reports.fatals[0];
        }
    }
}
