// tervex-testlog heatmap: the Test2 matrix of one record as a picture.
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/system/CommandLine.h"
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

// Empty when the options are right, else what is wrong with them.
std::string TakeOptions(const platform::ParsedArguments& parsed, HeatmapOptions& options) {
    for (const auto& [name, value] : parsed.options) {
        if (name == "output") {
            options.output = value;
        } else {
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), options.record);
            if (error != std::errc() || end != value.data() + value.size() || options.record < 1)
                return "--record takes a record number from 1, not \"" + value + "\"";
        }
    }
    if (parsed.operands.empty()) return "heatmap needs a FILE";
    if (parsed.operands.size() > 1) return "heatmap takes one FILE";
    options.file = parsed.operands[0];
    if (options.output.empty()) return "heatmap needs -o PICTURE";
    return {};
}

// The picture format the output file's extension names, as Qt writes it; empty when Qt
// writes no such format (the picture would be another format under a misleading name).
QByteArray PictureFormat(const std::string& output) {
    const QByteArray suffix = QFileInfo(QString::fromStdString(output)).suffix().toLower().toUtf8();
    return QImageWriter::supportedImageFormats().contains(suffix) ? suffix : QByteArray();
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
    platform::ParsedArguments parsed;
    const platform::CommandLine line{"tervex-testlog heatmap", kUsage, {{"output", 'o', true}, {"record", 0, true}}};
    if (const auto code = platform::ParseCommandLine(line, args, parsed)) return *code;
    if (const std::string problem = TakeOptions(parsed, options); !problem.empty()) return UsageError(problem);

    // Drawing text needs a QGuiApplication; the offscreen platform needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "tervex-testlog";
    char* argv[] = {name, nullptr};
    const QGuiApplication application(argc, argv);
    const QByteArray format = PictureFormat(options.output);
    if (format.isEmpty())
        return UsageError("-o " + options.output + ": the extension names no picture format (" +
                          QImageWriter::supportedImageFormats().join(' ').toStdString() + ")");

    LogFile file;
    if (!LoadLogFile(options.file, file) || ReportMalformed(file)) return kExitFailed;
    const int number = ChooseRecord(file, options.record);
    if (number == 0) return kExitFailed;

    const HeatmapSubject subject{file.log.records[static_cast<std::size_t>(number) - 1], number,
                                 std::filesystem::path(options.file).filename().string()};
    const QImage image = DrawHeatmap(subject);
    if (!image.save(QString::fromStdString(options.output), format.constData())) {
        std::fprintf(stderr, "tervex-testlog: %s: cannot write the picture\n", options.output.c_str());
        return kExitFailed;
    }
    std::printf("%s: record %d, %dx%d pixels\n", options.output.c_str(), number, image.width(), image.height());
    return kExitOk;
}

}  // namespace testlog
