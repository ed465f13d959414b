// tervex-linegen: writes the test logs of a synthetic line of stations for tests and benchmarks.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/system/CommandLine.h"
#include "tools/linegen/SyntheticLine.h"

namespace {

// The help text. UsageText inserts the table of default rates just before the text "\nOptions take
// their value", so that sentence must stay here, or find returns npos and insert throws
// std::out_of_range.
constexpr const char* kUsage = R"(Usage: tervex-linegen [OPTION]... FOLDER

Writes FOLDER/station-01 ... each with one TervexHWCalibration-*.csv per run, the record
made as TervexHWCalibration makes it on the simulator's panel with a fault drawn per run.
Prints the complete records written per fault.

  --stations N          stations (default 2)
  --runs N              runs per station (default 10)
  --days N              days the runs of a station spread over (default 5)
  --first-day DAY       the first day, YYYY-MM-DD (default 2026-12-01)
  --seed N              seed of the draws (default 1)
  --rate FAULT=RATE     share of runs with FAULT (0 to 1; may be given for each fault;
                        a fault not named is left out); without --rate every fault
                        is drawn at its default rate
  --cut-short RATE      share of records cut short in their file (a power loss)
  --drift N=RATE        station N drifts: its runs also get a shorted pair at a rate
                        rising evenly from 0 at its first run to RATE at its last
  --weak-pair N=VALUE   pair N (Tx N - Tx N+1) of every run reads about VALUE (a
                        normal draw, standard deviation 40): a pair close to its limit
  -h, --help            show this help and exit
      --version         show the version and exit

Options take their value as --opt VALUE or --opt=VALUE.
)";

// The usage with each fault's default rate, as the generator draws them.
std::string UsageText() {
    std::string text = kUsage;
    std::string rates = "\nDefault rates, like a line's (a run has at most one fault; the others pass):\n";
    double total = 0;
    // The loop starts at 1 to skip None, which has no rate of its own and takes whatever share the
    // faults leave. With kLineRates the rates add up to 0.08, so the last line reads "in all 8.0
    // %".
    for (int f = 1; f < linegen::kRunFaultCount; ++f) {
        const double rate = linegen::kLineRates[static_cast<std::size_t>(f)];
        total += rate;
        char line[64];
        // %-12s pads the name to twelve columns so that the rates line up, and %4.1f prints a rate
        // of 0.015 as " 1.5".
        std::snprintf(line, sizeof line, "  %-12s %4.1f %%\n", linegen::FaultName(static_cast<linegen::RunFault>(f)),
                      100 * rate);
        rates += line;
    }
    char sum[64];
    std::snprintf(sum, sizeof sum, "  %-12s %4.1f %%\n", "in all", 100 * total);
    return text.insert(text.find("\nOptions take their value"), rates + sum);
}

// Its return value is used directly as main's exit status.
int Usage(const std::string& problem) { return platform::UsageError("tervex-linegen", problem); }

// The text is accepted only when strtod read at least one character, stopped at the end, and the
// value lies in low..high with both ends included. So "12x" and "" fail, and "nan" fails too
// because every comparison with it is false. `value` is written even when the text is refused.
bool Number(const char* text, double low, double high, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value >= low && value <= high;
}

// An option whose value is a whole number of at least 1, kept in `count`.
platform::BoundOption CountOption(const char* name, int& count) {
    return {{name, 0, true}, [name, &count](const std::string& text) {
                double value = 0;
                // A fraction passes this check and the cast cuts it toward zero, so "2.5" gives 2.
                // The bound of 1e7 keeps the value within int.
                if (!Number(text.c_str(), 1, 1e7, value)) return "--" + std::string(name) + " needs a whole number of at least 1";
                count = static_cast<int>(value);
                return std::string();
            }};
}

// The options bound to what they set in `shape`; `rated` tells whether a --rate was given.
std::vector<platform::BoundOption> LineOptions(linegen::LineShape& shape, bool& rated) {
    return {CountOption("stations", shape.stations),
            CountOption("runs", shape.runs),
            CountOption("days", shape.days),
            {{"first-day", 0, true},
             [&shape](const std::string& text) {
                 shape.firstDay = text;
                 return std::string();
             }},
            {{"seed", 0, true},
             [&shape](const std::string& text) {
                 double value = 0;
                 // Fractions are cut toward zero, and 1e18 stays below the largest uint64_t, so
                 // the cast is defined.
                 if (!Number(text.c_str(), 0, 1e18, value)) return std::string("--seed needs a number");
                 shape.seed = static_cast<uint64_t>(value);
                 return std::string();
             }},
            {{"rate", 0, true},
             [&shape, &rated](const std::string& text) {
                 // The text is split at the first '=': "open-row=0.02" gives the fault named
                 // before it and the rate after it. None is refused because its share is whatever
                 // the others leave.
                 const std::size_t equals = text.find('=');
                 linegen::RunFault fault{};
                 double value = 0;
                 if (equals == std::string::npos || !linegen::FaultFromName(text.substr(0, equals), fault) ||
                     fault == linegen::RunFault::None || !Number(text.c_str() + equals + 1, 0, 1, value))
                     return "--rate needs FAULT=RATE with a fault named in --help and a rate from 0 to 1, found \"" +
                            text + "\"";
                 // A fault named twice keeps its last rate.
                 shape.rates[static_cast<std::size_t>(fault)] = value;
                 // This tells main not to replace the rates by kLineRates, so any --rate leaves
                 // every fault that is not named at 0.
                 rated = true;
                 return std::string();
             }},
            {{"cut-short", 0, true},
             [&shape](const std::string& text) {
                 return Number(text.c_str(), 0, 1, shape.cutShortRate) ? std::string()
                                                                       : std::string("--cut-short needs a rate from 0 to 1");
             }},
            {{"drift", 0, true}, [&shape](const std::string& text) {
                 // "--drift 3=0.2" makes station 3 drift up to 0.2. The shape holds only one
                 // drifting station, so a later --drift replaces an earlier one.
                 const std::size_t equals = text.find('=');
                 double station = 0;
                 if (equals == std::string::npos || !Number(text.substr(0, equals).c_str(), 1, 1e7, station) ||
                     !Number(text.c_str() + equals + 1, 0, 1, shape.driftRate))
                     return "--drift needs N=RATE with a station number of at least 1 and a rate from 0 to 1, found \"" +
                            text + "\"";
                 shape.driftStation = static_cast<int>(station);
                 return std::string();
             }},
            {{"weak-pair", 0, true}, [&shape](const std::string& text) {
                 const std::size_t equals = text.find('=');
                 double pair = 0;
                 // The value's range is that of a signed 16-bit reading.
                 if (equals == std::string::npos || !Number(text.substr(0, equals).c_str(), 1, 1e4, pair) ||
                     !Number(text.c_str() + equals + 1, -32768, 32767, shape.weakPairMean))
                     return "--weak-pair needs N=VALUE with a pair number of at least 1 and a value from -32768 to "
                            "32767, found \"" + text + "\"";
                 shape.weakPair = static_cast<int>(pair);
                 return std::string();
             }}};
}

}  // namespace

int main(int argc, char** argv) {
    linegen::LineShape shape;
    const std::string usage = UsageText();
    bool rated = false;
    std::vector<std::string> operands;
    if (const auto code = platform::ReadCommandLine({"tervex-linegen", usage, LineOptions(shape, rated)},
                                                    std::vector<std::string>(argv + 1, argv + argc), operands))
        return *code;
    // This happens only when no --rate was given at all; otherwise shape.rates keeps the zeros it
    // started with for every fault not named.
    if (!rated) shape.rates = linegen::kLineRates;
    // None's entry is 0 in kLineRates and --rate never sets it, so the total is the share of
    // faulty runs. With the defaults it is 0.08 and None takes the other 0.92; above 1, no share
    // would be left for None.
    double total = 0;
    for (double rate : shape.rates) total += rate;
    if (total > 1) return Usage("the fault rates add up to more than 1");
    // The operand count is checked after the options and the rates, so those problems are reported
    // first.
    if (operands.size() != 1) return Usage("one FOLDER is needed");

    linegen::LineCounts counts;
    std::string error;
    // On failure the reason left in `error` goes to stderr, and nothing is printed on stdout.
    if (!linegen::WriteLine(operands[0], shape, counts, error)) {
        std::fprintf(stderr, "tervex-linegen: %s\n", error.c_str());
        return 1;
    }
    // counts.runs holds only complete records, so cut-short ones are reported on their own. None's
    // entry, the runs that passed, is counted in.
    int64_t complete = 0;
    for (int64_t runs : counts.runs) complete += runs;
    std::printf("files: %lld, bytes: %lld, complete records: %lld, cut short: %lld\n", static_cast<long long>(counts.files),
                static_cast<long long>(counts.bytes), static_cast<long long>(complete),
                static_cast<long long>(counts.cutShort));
    // Unlike the usage table, this loop starts at 0, so the passing runs under None are listed
    // too.
    for (int f = 0; f < linegen::kRunFaultCount; ++f)
        std::printf("fault %-12s %8lld\n", linegen::FaultName(static_cast<linegen::RunFault>(f)),
                    static_cast<long long>(counts.runs[static_cast<std::size_t>(f)]));
    return 0;
}
