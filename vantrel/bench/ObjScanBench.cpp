// Benchmark of the OBJ corner scan: the look through a model file's text for a face corner whose
// texture coordinate or normal lies outside the file's lists, which Vantrel's import runs on every
// OBJ file that lacks normals or texture coordinates. Generated files without normals, with one
// comment at the top, of 20,000 to 160,000 faces: the scan's time, and its share of the time of
// Vantrel's whole import of the file (read, scan, importer, the game's post-processing). A
// benchmark, not a test: nothing here passes or fails.
//
//   vantrel_objscan_bench [rounds [faces...]]   (default 3 rounds; 20000 40000 80000 160000 faces)
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "ObjIndices.h"
#include "bench/BenchFloor.h"
#include "graphics/Mesh.h"

using benchfloor::Spread;
using benchfloor::spreadOf;

namespace {

using Clock = std::chrono::steady_clock;

// As Mesh::loadFromFile imports a model.
const unsigned int kImportFlags = aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices | aiProcess_Triangulate |
                                  aiProcess_GenSmoothNormals | aiProcess_FlipUVs;

// Columns of quads across the generated sheet; its rows follow from the number of faces.
constexpr long kColumns = 200;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A sheet of triangles, two to a quad, with texture coordinates and no normals, so that the
// import runs the scan; the one comment is at the top, as exported files have theirs.
std::string generatedObj(long faces)
{
    const long rows = std::max(1L, faces / (2 * kColumns));
    std::ostringstream obj;
    obj << "# generated: " << faces << " faces without normals\n";
    obj << "o Sheet\n";
    for (long r = 0; r <= rows; ++r) {
        for (long c = 0; c <= kColumns; ++c) {
            obj << "v " << c * 0.1 << " 0 " << r * -0.1 << "\n";
        }
    }
    for (long r = 0; r <= rows; ++r) {
        for (long c = 0; c <= kColumns; ++c) {
            obj << "vt " << double(c) / kColumns << " " << double(r) / rows << "\n";
        }
    }
    long written = 0;
    for (long r = 0; r < rows && written < faces; ++r) {
        for (long c = 0; c < kColumns && written < faces; ++c) {
            const long a = r * (kColumns + 1) + c + 1;
            const long b = a + 1;
            const long d = a + kColumns + 1;
            const long e = d + 1;
            obj << "f " << a << "/" << a << " " << b << "/" << b << " " << e << "/" << e << "\n";
            ++written;
            if (written < faces) {
                obj << "f " << a << "/" << a << " " << e << "/" << e << " " << d << "/" << d << "\n";
                ++written;
            }
        }
    }
    return obj.str();
}

struct Row {
    long faces;
    size_t bytes;
    Spread scan;
    Spread import;
};

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::vector<long> sizes;
    for (int i = 2; i < argc; ++i) {
        sizes.push_back(std::max(2L, std::atol(argv[i])));
    }
    if (sizes.empty()) {
        sizes = {20000, 40000, 80000, 160000};
    }

    char folderTemplate[] = "/tmp/objscan-bench-XXXXXX";
    const char* folder = mkdtemp(folderTemplate);
    if (!folder) {
        std::perror("mkdtemp");
        return 1;
    }

    std::vector<Row> rows;
    for (long faces : sizes) {
        const std::string text = generatedObj(faces);
        const std::string path = std::string(folder) + "/sheet" + std::to_string(faces) + ".obj";
        std::ofstream(path, std::ios::binary) << text;

        std::vector<double> scan, import;
        for (int round = 0; round < rounds; ++round) {
            const Clock::time_point scanStart = Clock::now();
            const ObjIndexFault fault = findObjIndexOutsideLists(text);
            scan.push_back(secondsSince(scanStart));
            if (fault.found()) {
                std::fprintf(stderr, "the generated file has a fault: %s\n", describeObjIndexFault(fault).c_str());
                return 1;
            }

            const Clock::time_point importStart = Clock::now();
            const ModelImport imported = Mesh::importScene(path, kImportFlags);
            import.push_back(secondsSince(importStart));
            std::unique_ptr<aiScene> scene(imported.scene);
            if (!scene || scene->mNumMeshes == 0) {
                std::fprintf(stderr, "the generated file %s did not import\n", path.c_str());
                return 1;
            }
        }
        std::remove(path.c_str());
        rows.push_back({faces, text.size(), spreadOf(scan), spreadOf(import)});
    }
    rmdir(folder);

    std::printf("OBJ corner scan: generated OBJ files without normals, one comment at the top; %d rounds\n", rounds);
    std::printf("seconds, median (lowest .. highest round); the import is Vantrel's, scan included\n");
    std::printf("%9s %8s %28s %28s %11s\n", "faces", "MB", "scan s", "whole import s", "scan share");
    for (const Row& row : rows) {
        char scanText[64];
        char importText[64];
        std::snprintf(scanText, sizeof scanText, "%.4f (%.4f .. %.4f)", row.scan.median, row.scan.low, row.scan.high);
        std::snprintf(importText, sizeof importText, "%.3f (%.3f .. %.3f)", row.import.median, row.import.low,
                      row.import.high);
        std::printf("%9ld %8.1f %28s %28s %10.1f%%\n", row.faces, double(row.bytes) / 1e6, scanText, importText,
                    100.0 * row.scan.median / row.import.median);
    }
    return 0;
}
