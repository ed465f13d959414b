// tervex-testlog heatmap (or picture): one record as a picture, its Test2 matrix as a
// heat map, or its Test1 pairs against their limit when it has no matrix.
#include <QFileInfo>
#include <QImageWriter>
#include <charconv>
#include <climits>
#include <cstdio>
#include <filesystem>

#include "platform/system/CommandLine.h"
#include "tools/testlog/Commands.h"
#include "tools/testlog/Heatmap.h"
#include "tools/testlog/LogFiles.h"
#include "tools/testlog/PictureApplication.h"
#include "tools/testlog/ShortChart.h"
#include "tools/testlog/Wording.h"

namespace testlog {
namespace {

struct HeatmapOptions {
    std::string file;
    std::string output;
    int record = 0;  // 0: the last record with something to draw
    ScaleChoice scale;
};

// The options bound to what they set in `options`.
std::vector<platform::BoundOption> HeatmapOptionTable(HeatmapOptions& options) {
    return {{{"output", 'o', true},
             [&](const std::string& value) {
                 options.output = value;
                 return std::string();
             }},
            {{"record", 0, true},
             [&](const std::string& value) {
                 return ReadNumber(value, 1, INT_MAX, options.record)
                            ? std::string()
                            : "--record takes a record number from 1, not \"" + value + "\"";
             }},
            {{"tolerance", 0, true},
             [&](const std::string& value) {
                 // The tolerance is the high byte of a parameter word.
                 options.scale.toleranceGiven = true;
                 return ReadNumber(value, 1, 255, options.scale.tolerance)
                            ? std::string()
                            : "--tolerance takes a channel tolerance from 1 to 255, not \"" + value + "\"";
             }},
            {{"centre", 0, true}, [&](const std::string& value) {
                 if (value != "panel" && value != "row") return "--centre takes panel or row, not \"" + value + "\"";
                 options.scale.centring = value == "row" ? ScaleCentre::Row : ScaleCentre::Panel;
                 return std::string();
             }}};
}

// Empty when the operands are right, else what is wrong with them.
std::string TakeOperands(const std::vector<std::string>& operands, HeatmapOptions& options) {
    if (operands.empty()) return "heatmap needs a FILE";
    if (operands.size() > 1) return "heatmap takes one FILE";
    options.file = operands[0];
    if (options.output.empty()) return "heatmap needs -o PICTURE";
    return {};
}

// The picture format the output file's extension names, as Qt writes it; empty when Qt
// writes no such format (the picture would be another format under a misleading name).
QByteArray PictureFormat(const std::string& output) {
    const QByteArray suffix = QFileInfo(QString::fromStdString(output)).suffix().toLower().toUtf8();
    return QImageWriter::supportedImageFormats().contains(suffix) ? suffix : QByteArray();
}

bool Drawable(const LogRecord& record) { return record.test2.matrix || !record.test1.pairs.empty(); }

// The record to draw, counted from 1; 0 (with the reason printed) when there is none.
int ChooseRecord(const LogFile& file, int wanted) {
    const auto& records = file.log.records;
    if (wanted == 0) {
        for (std::size_t i = records.size(); i > 0; --i)
            if (Drawable(records[i - 1])) return static_cast<int>(i);
        std::fprintf(stderr, "tervex-testlog: %s: no record has a Test2 matrix or a judged Test1 pair\n",
                     file.path.c_str());
        return 0;
    }
    if (static_cast<std::size_t>(wanted) > records.size()) {
        std::fprintf(stderr, "tervex-testlog: %s: there is no record %d; the file holds %zu complete records\n",
                     file.path.c_str(), wanted, records.size());
        return 0;
    }
    const LogRecord& record = records[static_cast<std::size_t>(wanted) - 1];
    if (Drawable(record)) return wanted;
    std::fprintf(stderr, "tervex-testlog: %s: record %d has no Test2 matrix (Test2 %s) and no judged Test1 pair (Test1 %s)\n",
                 file.path.c_str(), wanted, VerdictWord(record.test2.verdict), VerdictWord(record.test1.verdict));
    return 0;
}

}  // namespace

int RunHeatmap(const std::vector<std::string>& args, std::string_view help) {
    HeatmapOptions options;
    std::vector<std::string> operands;
    if (const auto code = platform::ReadCommandLine({"tervex-testlog heatmap", help, HeatmapOptionTable(options), UsageError},
                                                    args, operands))
        return *code;
    if (const std::string problem = TakeOperands(operands, options); !problem.empty()) return UsageError(problem);

    const CPictureApplication application;
    const QByteArray format = PictureFormat(options.output);
    if (format.isEmpty())
        return UsageError("-o " + options.output + ": the extension names no picture format (" +
                          QImageWriter::supportedImageFormats().join(' ').toStdString() + ")");

    LogFile file;
    if (!LoadLogFile(options.file, file) || ReportMalformed(file)) return kExitFailed;
    const int number = ChooseRecord(file, options.record);
    if (number == 0) return kExitFailed;

    const HeatmapSubject subject{file.log.records[static_cast<std::size_t>(number) - 1], number,
                                 std::filesystem::path(options.file).filename().string(), options.scale};
    const bool matrix = subject.record.test2.matrix.has_value();
    if (!matrix && subject.record.test1.pairs.size() > kMostPairsDrawn) {
        std::fprintf(stderr, "tervex-testlog: %s: record %d has %zu judged Test1 pairs; a picture shows at most %zu\n",
                     file.path.c_str(), number, subject.record.test1.pairs.size(), kMostPairsDrawn);
        return kExitFailed;
    }
    const QImage image = matrix ? DrawHeatmap(subject) : DrawShortChart(subject);
    if (!image.save(QString::fromStdString(options.output), format.constData())) {
        std::fprintf(stderr, "tervex-testlog: %s: cannot write the picture\n", options.output.c_str());
        return kExitFailed;
    }
    std::printf("%s: record %d, %s, %dx%d pixels\n", options.output.c_str(), number,
                matrix ? "Test2 heat map" : "Test1 pairs", image.width(), image.height());
    return kExitOk;
}

}  // namespace testlog
