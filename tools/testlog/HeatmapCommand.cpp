// tervex-testlog heatmap: the Test2 matrix of one record as a PNG picture.
#include <QGuiApplication>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tools/testlog/Commands.h"
#include "tools/testlog/Heatmap.h"
#include "tools/testlog/LogFiles.h"
#include "tools/testlog/Wording.h"

namespace testlog {
namespace {

struct HeatmapOptions {
    std::string file;
    std::string output;
    int record = 0;  // 0: the last record with a matrix
};

// Empty when the arguments are right, else what is wrong with them.
std::string ParseOptions(const std::vector<std::string>& args, HeatmapOptions& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool valued = arg == "-o" || arg == "--output" || arg == "--record";
        if (valued && i + 1 == args.size()) return arg + " needs a value";
        if (arg == "-o" || arg == "--output") {
            options.output = args[++i];
        } else if (arg == "--record") {
            const std::string& value = args[++i];
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), options.record);
            if (error != std::errc() || end != value.data() + value.size() || options.record < 1)
                return "--record takes a record number from 1, not \"" + value + "\"";
        } else if (arg.starts_with("-") && arg != "-") {
            return "unknown option \"" + arg + "\"";
        } else if (options.file.empty()) {
            options.file = arg;
        } else {
            return "heatmap takes one FILE";
        }
    }
    if (options.file.empty()) return "heatmap needs a FILE";
    if (options.output.empty()) return "heatmap needs -o PICTURE.png";
    return {};
}

// The record to draw, counted from 1; 0 (with the reason printed) when there is none.
int ChooseRecord(const LogFile& file, int wanted) {
    const auto& records = file.log.records;
    if (wanted == 0) {
        for (std::size_t i = records.size(); i > 0; --i)
            if (records[i - 1].test2.matrix) return static_cast<int>(i);
        std::fprintf(stderr, "tervex-testlog: %s: no record has a Test2 matrix\n", file.path.c_str());
        return 0;
    }
    if (static_cast<std::size_t>(wanted) > records.size()) {
        std::fprintf(stderr, "tervex-testlog: %s: there is no record %d; the file holds %zu complete records\n",
                     file.path.c_str(), wanted, records.size());
        return 0;
    }
    const LogRecord& record = records[static_cast<std::size_t>(wanted) - 1];
    if (record.test2.matrix) return wanted;
    std::fprintf(stderr, "tervex-testlog: %s: record %d has no Test2 matrix (Test2 %s)\n", file.path.c_str(), wanted,
                 VerdictWord(record.test2.verdict));
    return 0;
}

}  // namespace

int RunHeatmap(const std::vector<std::string>& args) {
    HeatmapOptions options;
    if (const std::string problem = ParseOptions(args, options); !problem.empty()) return UsageError(problem);
    LogFile file;
    if (!LoadLogFile(options.file, file) || ReportMalformed(file)) return kExitFailed;
    const int number = ChooseRecord(file, options.record);
    if (number == 0) return kExitFailed;

    // Drawing text needs a QGuiApplication; the offscreen platform needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "tervex-testlog";
    char* argv[] = {name, nullptr};
    const QGuiApplication application(argc, argv);

    const HeatmapSubject subject{file.log.records[static_cast<std::size_t>(number) - 1], number,
                                 std::filesystem::path(options.file).filename().string()};
    const QImage image = DrawHeatmap(subject);
    if (!image.save(QString::fromStdString(options.output), "PNG")) {
        std::fprintf(stderr, "tervex-testlog: %s: cannot write the picture\n", options.output.c_str());
        return kExitFailed;
    }
    std::printf("%s: record %d, %dx%d pixels\n", options.output.c_str(), number, image.width(), image.height());
    return kExitOk;
}

}  // namespace testlog
