// Fuzzes the high-score read with arbitrary file contents: it must never crash, and the best score
// must end as the default or the stored value truncated. Relies on the game library, headless.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "routines.h"
#include "state.h"

namespace fs = std::filesystem;

namespace {

fs::path workDir;
fs::path startDir;

void RemoveWorkDir() {
    std::error_code ignored;
    fs::remove_all(workDir, ignored);
}

// What the read must leave: the truncation of the first 4 bytes where an int32 holds it.
int32_t ExpectedHiscore(const uint8_t* data, size_t size) {
    if (size < 4) return 50000;
    uint32_t bits = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                    uint32_t(data[3]) << 24;
    float stored;
    std::memcpy(&stored, &bits, sizeof stored);
    double whole = std::trunc(static_cast<double>(stored));
    if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) return 50000;
    return static_cast<int32_t>(whole);
}

}  // namespace

// Every input is read in a folder of the fuzzer's own, so no file of the project is touched.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startDir = fs::current_path();
    workDir = fs::temp_directory_path() / ("hiscore_fuzz_" + std::to_string(::getpid()));
    fs::create_directories(workDir / "data");
    std::atexit(RemoveWorkDir);
    return 0;
}

// The working directory goes back before the check, so that the corpus paths and a crash
// report stay where the fuzzer was started.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fs::current_path(workDir);
    {
        // A new file rather than a truncated one, which some file systems flush on close.
        std::error_code ignored;
        fs::remove("data/hiscore.dat", ignored);
        std::ofstream file("data/hiscore.dat", std::ios::binary);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ResetQuorpleState();
    ReadHiscore();
    fs::current_path(startDir);
    if (hiscore != ExpectedHiscore(data, size)) std::abort();
    return 0;
}
