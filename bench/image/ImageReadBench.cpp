// Reading the largest images with the readers against reading the same bytes into
// memory without parsing. Prints the ratio at the end; it should stay at or below 2.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "tools/image/ImageWriter.h"
#include "update/image/ImageReader.h"

namespace {

// Counts every call to the replaced global operator new in the process. ParsedRead takes the
// difference around its loop to get allocs_per_read. Relaxed ordering is enough because only the
// total is read.
std::atomic<long> allocations{0};

}  // namespace

// Replaces global new for the whole program. A zero-size request asks malloc for one byte, so a
// usable distinct pointer comes back, and a failed allocation throws bad_alloc.
void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Both deletes pair with the malloc above. The sized form forwards to the unsized one.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }

namespace {

using namespace image;

// Exits the whole process when the sample cannot be written, so no benchmark runs without its
// file.
std::string WriteSample(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    const auto path = (std::filesystem::temp_directory_path() / name).string();
    if (!SaveFile(path, bytes)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    return path;
}

const std::string& LargestBlockImage()
{
    // The function-local static generates and writes the image once, on the first call. Later
    // benchmarks and main reuse the same path.
    static const std::string path = [] {
        BlockImagePlan plan;
        plan.mainRecords = MainRecordsFor(GeneratedBytes(kBlockMainCapacity * 32, 1));
        for (int k = 1; k <= 4; ++k)
            plan.sections[k - 1] = GeneratedRecords(static_cast<std::uint8_t>(0xE0 + k), kBlockSectionCapacity[k - 1], k);
        return WriteSample("tervex-bench-largest.35p", WriteBlockImage(plan));
    }();
    return path;
}

const std::string& LargestDirectoryImage()
{
    // Same pattern for the directory image: kDirectorySectionCapacity sections, each with
    // kDirectorySectionRecords records and its own seed starting at 10.
    static const std::string path = [] {
        DirectoryImagePlan plan;
        plan.mainRecords = MainRecordsFor(GeneratedBytes(kDirectoryMainCapacity * 32, 2));
        for (int j = 0; j < kDirectorySectionCapacity; ++j)
            plan.sections.push_back(GeneratedRecords(static_cast<std::uint8_t>(0xE0 + j), kDirectorySectionRecords, 10 + j));
        return WriteSample("tervex-bench-largest.34p", WriteDirectoryImage(plan));
    }();
    return path;
}

// The same bytes into memory, with the same file calls the readers use.
void PlainRead(benchmark::State& state, const std::string& path)
{
    // The buffer is sized once outside the loop, so its allocation is not timed. Each iteration
    // opens, reads and closes, so file-open cost is on both sides of the ratio.
    std::vector<std::uint8_t> buffer(std::filesystem::file_size(path));
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
        std::fclose(file);
        // A short read is reported as an error rather than as a time for fewer bytes.
        if (got != buffer.size())
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.size()));
}

template <typename Read>
void ParsedRead(benchmark::State& state, const std::string& path, Read read)
{
    // Sends the readers' debug lines to a sink that discards them during parsing.
    platform::SetDebugSink([](std::string_view) {});
    // The image and info are reused across iterations, so each read overwrites the previous
    // result.
    auto image = std::make_unique<LoadedImage>();
    ImageInfo info;
    const long before = allocations.load();
    for (auto _ : state) {
        if (!read(path, *image, info))
            state.SkipWithError("image refused");
        benchmark::DoNotOptimize(image.get());
    }
    // Dividing by at least one keeps the counter defined when no iteration ran.
    state.counters["allocs_per_read"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // Bytes are the file size per iteration, the same measure PlainRead uses, so both throughputs
    // compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
}

void BM_BlockImagePlainRead(benchmark::State& state) { PlainRead(state, LargestBlockImage()); }
void BM_BlockImageParse(benchmark::State& state)
{
    ParsedRead(state, LargestBlockImage(), [](const std::string& path, LoadedImage& image, ImageInfo& info) {
        return static_cast<bool>(ReadBlockImage(path, image, info, {}, {}));
    });
}
void BM_DirectoryImagePlainRead(benchmark::State& state) { PlainRead(state, LargestDirectoryImage()); }
void BM_DirectoryImageParse(benchmark::State& state)
{
    ParsedRead(state, LargestDirectoryImage(), [](const std::string& path, LoadedImage& image, ImageInfo& info) {
        return static_cast<bool>(ReadDirectoryImage(path, image, info));
    });
}

BENCHMARK(BM_BlockImagePlainRead);
BENCHMARK(BM_BlockImageParse);
BENCHMARK(BM_DirectoryImagePlainRead);
BENCHMARK(BM_DirectoryImageParse);

// Console output as usual, keeping each benchmark's CPU time for the ratios: the
// machines are shared, and wall time there mostly measures the neighbours.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // One time per benchmark: the run itself, or the median over repetitions.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                times[run.run_name.function_name] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatio(const char* what, const std::string& parse, const std::string& plain) const
    {
        // Prints nothing when either benchmark did not run, for example when filtered out, or when
        // the plain time is zero. Example: 3.0 ms parse against 1.5 ms plain prints 2.00x.
        const auto p = times.find(parse), r = times.find(plain);
        if (p != times.end() && r != times.end() && r->second > 0)
            std::printf("%s: parsing takes %.2fx the CPU time of the plain read (goal: at most 2x)\n", what, p->second / r->second);
    }

private:
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("block image", "BM_BlockImageParse", "BM_BlockImagePlainRead");
    reporter.PrintRatio("directory image", "BM_DirectoryImageParse", "BM_DirectoryImagePlainRead");
    benchmark::Shutdown();
    // If a benchmark was filtered out, calling the accessor here first creates its file and then
    // removes it, so both paths always exist to remove.
    std::remove(LargestBlockImage().c_str());
    std::remove(LargestDirectoryImage().c_str());
    return 0;
}
