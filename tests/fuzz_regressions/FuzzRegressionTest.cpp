// Every kept input of a harness goes through it again: a fault the fuzzer found stays fixed.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/harnesses/Check.h"
#include "fuzz/harnesses/Harnesses.h"

namespace fuzz {

// gtest calls this overload to print a Harness parameter, so a failure message shows the harness
// name instead of the struct's raw bytes.
void PrintTo(const Harness& harness, std::ostream* out) { *out << harness.name; }

}  // namespace fuzz

namespace {

// The kept inputs of a harness sit in a folder named after it, under the directory the build
// passes in as TERVEX_FUZZ_REGRESSIONS.
std::filesystem::path KeptFolder(const fuzz::Harness& harness)
{
    return std::filesystem::path(TERVEX_FUZZ_REGRESSIONS) / harness.name;
}

// The harnesses with kept inputs.
std::vector<fuzz::Harness> KeptHarnesses()
{
    // A harness without such a folder is left out, so the suite below gets one instance only for
    // each harness that has kept inputs.
    std::vector<fuzz::Harness> kept;
    for (const fuzz::Harness& harness : fuzz::AllHarnesses())
        if (std::filesystem::is_directory(KeptFolder(harness)))
            kept.push_back(harness);
    return kept;
}

std::vector<uint8_t> FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class FuzzRegression : public testing::TestWithParam<fuzz::Harness> {
protected:
    static void SetUpTestSuite()
    {
        // A failed property check becomes an exception, which lets the test report which file
        // failed and go on with the remaining files.
        fuzz::SetFailureHandler([](const char* what) { throw std::runtime_error(what); });
    }
};

TEST_P(FuzzRegression, KeptInputsHoldEveryProperty)
{
    for (const auto& entry : std::filesystem::directory_iterator(KeptFolder(GetParam()))) {
        const std::vector<uint8_t> input = FileBytes(entry.path());
        try {
            GetParam().run(input);
        } catch (const std::runtime_error& e) {
            // A non-fatal failure, so every file in the folder still runs even after one has
            // failed.
            ADD_FAILURE() << entry.path().filename() << ": " << e.what();
        }
    }
}

// The name generator uses the harness name as the instance name, so gtest needs it to hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Harnesses, FuzzRegression, testing::ValuesIn(KeptHarnesses()),
                         [](const testing::TestParamInfo<fuzz::Harness>& info) { return std::string(info.param.name); });

}  // namespace
