// tervex-linegen: writes the test logs of a synthetic line of stations for tests and benchmarks.
#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/linegen/SyntheticLine.h"

namespace {

constexpr const char* kUsage = R"(usage: tervex-linegen [options] FOLDER

Writes FOLDER/station-01 ... each with one TervexHWCalibration-*.csv per run, the record
made as TervexHWCalibration makes it on the simulator's panel with a fault drawn per run.
Prints the complete records written per fault.

  --stations N          stations (default 2)
  --runs N              runs per station (default 10)
  --days N              days the runs of a station spread over (default 5)
  --first-day DAY       the first day, YYYY-MM-DD (default 2026-12-01)
  --seed N              seed of the draws (default 1)
  --rate FAULT=RATE     share of runs with FAULT (0 to 1; may be given for each fault):
                        firmware, calibration, pair, cell, open-row, open-column,
                        noisy-row, ic-stray, spread, device-lost
  --cut-short RATE      share of records cut short in their file (a power loss)
)";

int Usage(const std::string& problem) {
    std::fprintf(stderr, "tervex-linegen: %s\n\n%s", problem.c_str(), kUsage);
    return 2;
}

bool Number(const char* text, double low, double high, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value >= low && value <= high;
}

}  // namespace

int main(int argc, char** argv) {
    linegen::LineShape shape;
    static const option kOptions[] = {
        {"stations", required_argument, nullptr, 's'}, {"runs", required_argument, nullptr, 'r'},
        {"days", required_argument, nullptr, 'd'},     {"first-day", required_argument, nullptr, 'f'},
        {"seed", required_argument, nullptr, 'S'},     {"rate", required_argument, nullptr, 'R'},
        {"cut-short", required_argument, nullptr, 'c'}, {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0}};
    opterr = 0;
    double value = 0;
    for (int code; (code = getopt_long(argc, argv, ":h", kOptions, nullptr)) != -1;) {
        const std::string word = argv[optind - 1];
        switch (code) {
        case 'h': std::fputs(kUsage, stdout); return 0;
        case 's':
        case 'r':
        case 'd':
            if (!Number(optarg, 1, 1e7, value)) return Usage(word + " needs a whole number of at least 1");
            (code == 's' ? shape.stations : code == 'r' ? shape.runs : shape.days) = static_cast<int>(value);
            break;
        case 'f': shape.firstDay = optarg; break;
        case 'S':
            if (!Number(optarg, 0, 1e18, value)) return Usage("--seed needs a number");
            shape.seed = static_cast<uint64_t>(value);
            break;
        case 'c':
            if (!Number(optarg, 0, 1, shape.cutShortRate)) return Usage("--cut-short needs a rate from 0 to 1");
            break;
        case 'R': {
            const std::string text = optarg;
            const std::size_t equals = text.find('=');
            linegen::RunFault fault{};
            if (equals == std::string::npos || !linegen::FaultFromName(text.substr(0, equals), fault) ||
                fault == linegen::RunFault::None || !Number(text.c_str() + equals + 1, 0, 1, value))
                return Usage("--rate needs FAULT=RATE with a fault named below and a rate from 0 to 1, found \"" + text + "\"");
            shape.rates[static_cast<std::size_t>(fault)] = value;
            break;
        }
        case ':': return Usage("option \"" + word + "\" needs a value");
        default: return Usage("unknown option \"" + word + "\"");
        }
    }
    double total = 0;
    for (double rate : shape.rates) total += rate;
    if (total > 1) return Usage("the fault rates add up to more than 1");
    if (optind + 1 != argc) return Usage("one FOLDER is needed");

    linegen::LineCounts counts;
    std::string error;
    if (!linegen::WriteLine(argv[optind], shape, counts, error)) {
        std::fprintf(stderr, "tervex-linegen: %s\n", error.c_str());
        return 1;
    }
    int64_t complete = 0;
    for (int64_t runs : counts.runs) complete += runs;
    std::printf("files: %lld, bytes: %lld, complete records: %lld, cut short: %lld\n", static_cast<long long>(counts.files),
                static_cast<long long>(counts.bytes), static_cast<long long>(complete),
                static_cast<long long>(counts.cutShort));
    for (int f = 0; f < linegen::kRunFaultCount; ++f)
        std::printf("fault %-12s %8lld\n", linegen::FaultName(static_cast<linegen::RunFault>(f)),
                    static_cast<long long>(counts.runs[static_cast<std::size_t>(f)]));
    return 0;
}
