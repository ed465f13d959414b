// tervex-fuzz-seeds CORPUS [SAMPLE_IMAGE...]: writes the seed corpora of every harness.
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "fuzz/seeds/Seeds.h"

namespace fuzz::seeds {

// Creates the missing parent folders, and an existing file is truncated. The stream state is
// checked after the write, so a failed open or write throws.
void WriteFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

void WriteSeed(const std::filesystem::path& corpus, std::string_view harness, std::string_view name,
               std::string_view bytes)
{
    // Each seed lands at CORPUS/harness/name.
    WriteFile(corpus / harness / name, bytes);
}

}  // namespace fuzz::seeds

int main(int argc, char** argv)
{
    // Without a corpus path, prints the usage line and exits with 2.
    if (argc < 2) {
        std::fputs("usage: tervex-fuzz-seeds CORPUS [SAMPLE_IMAGE...]\n", stderr);
        return 2;
    }
    try {
        const std::filesystem::path corpus = argv[1];
        // Images come first, then settings, calibration and daemon seeds. An exception from any
        // writer skips the rest and is reported with exit code 1.
        fuzz::seeds::WriteImageSeeds(corpus, std::vector<std::filesystem::path>(argv + 2, argv + argc));
        fuzz::seeds::WriteSettingsSeeds(corpus);
        fuzz::seeds::WriteCalibrationSeeds(corpus);
        fuzz::seeds::WriteDaemonSeeds(corpus);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tervex-fuzz-seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
