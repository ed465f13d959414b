#include "tools/testlog/LogFiles.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace testlog {
namespace {

// Far beyond any station's log; refused rather than read into memory.
constexpr std::uintmax_t kLargestLog = 256u << 20;

namespace fs = std::filesystem;

// The first line of the station-name file, blanks trimmed; empty when there is none.
std::string NameInFile(const fs::path& file, bool& unreadable) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    unreadable = !in.is_open() || !std::getline(in, line);
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!line.empty() && blank(line.back())) line.pop_back();
    std::size_t start = 0;
    while (start < line.size() && blank(line[start])) ++start;
    return line.substr(start);
}

fs::path FolderPath(const std::string& folder) {
    std::error_code error;
    return fs::weakly_canonical(fs::absolute(folder, error), error);
}

bool IsLogName(const std::string& name) {
    return name.starts_with("TervexHWCalibration-") && name.ends_with(".csv");
}

}  // namespace

bool LoadLogFile(const std::string& path, LogFile& file) {
    file.path = path;
    std::error_code error;
    if (fs::is_directory(path, error)) {
        std::fprintf(stderr, "tervex-testlog: %s: is a folder, not a log file\n", path.c_str());
        return false;
    }
    const std::uintmax_t size = fs::file_size(path, error);
    if (!error && size > kLargestLog) {
        std::fprintf(stderr, "tervex-testlog: %s: %ju bytes is too large for a test log\n", path.c_str(), size);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in.is_open()) text.assign(std::istreambuf_iterator<char>(in), {});
    if (!in.is_open() || in.bad()) {
        std::fprintf(stderr, "tervex-testlog: %s: cannot read the file\n", path.c_str());
        return false;
    }
    file.log = ReadTestLog(text);
    return true;
}

bool ReportMalformed(const LogFile& file) {
    if (!file.log.error) return false;
    const ReadError& error = *file.log.error;
    if (error.cutShort) {
        std::fprintf(stderr, "%s:%d: note: %s; the records before it are complete\n", file.path.c_str(), error.line,
                     error.message.c_str());
        return false;
    }
    std::string place = file.path + ":" + std::to_string(error.line);
    if (error.column > 0) place += ":" + std::to_string(error.column);
    std::fprintf(stderr, "%s: error: %s\n", place.c_str(), error.message.c_str());
    return true;
}

bool IsRepeat(const std::vector<LogRecord>& records, std::size_t index) {
    return index > 0 && index < records.size() && records[index].SameContent(records[index - 1]);
}

bool CollectLogPaths(const std::vector<std::string>& args, std::vector<std::string>& paths) {
    for (const std::string& arg : args) {
        std::error_code error;
        if (!fs::is_directory(arg, error)) {
            if (!fs::exists(arg, error)) {
                std::fprintf(stderr, "tervex-testlog: %s: no such file or folder\n", arg.c_str());
                return false;
            }
            paths.push_back(arg);
            continue;
        }
        std::vector<std::string> found;
        std::error_code kind;
        for (fs::directory_iterator entry(arg, error), end; !error && entry != end; entry.increment(error))
            if (IsLogName(entry->path().filename().string()) && !entry->is_directory(kind))
                found.push_back(entry->path().string());
        if (error) {
            std::fprintf(stderr, "tervex-testlog: %s: cannot list the folder: %s\n", arg.c_str(),
                         error.message().c_str());
            return false;
        }
        if (found.empty()) std::fprintf(stderr, "tervex-testlog: %s: no TervexHWCalibration-*.csv in it\n", arg.c_str());
        std::sort(found.begin(), found.end());
        paths.insert(paths.end(), found.begin(), found.end());
    }
    return true;
}

bool HasStationNameFile(const std::string& folder) {
    std::error_code error;
    return fs::exists(FolderPath(folder) / kStationNameFile, error);
}

std::string StationOfFolder(const std::string& folder) {
    const fs::path path = FolderPath(folder);
    if (HasStationNameFile(folder)) {
        bool unreadable = false;
        const std::string name = NameInFile(path / kStationNameFile, unreadable);
        if (!name.empty()) return name;
        std::fprintf(stderr, "tervex-testlog: %s: %s; the station is named by its folder\n",
                     (path / kStationNameFile).string().c_str(), unreadable ? "cannot be read" : "names no station");
    }
    return path.filename().string();
}

}  // namespace testlog
