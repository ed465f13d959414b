/*
 * Reads calibration log files and finds them. CLogFileReader pulls a file, or a byte range of it,
 * through a buffer with POSIX calls, and feeds each record that CLogRecordReader parses to a
 * callback. Two record slots take turns so that each record can be checked against the one before
 * it for repeats. The free functions load a whole file into a LogFile, print read errors, expand
 * folder arguments into sorted log paths, and name a station from a name file or from its folder.
 */
#include "tools/testlog/LogFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace testlog {
namespace {

// Far beyond any station's log; refused rather than held in memory whole.
constexpr std::uintmax_t kLargestLog = 256u << 20;

namespace fs = std::filesystem;

// The first line of the station-name file, blanks trimmed; empty when there is none.
std::string NameInFile(const fs::path& file, bool& unreadable) {
    // An empty file also counts as unreadable, because getline gets no line from it. Dropping '\r'
    // handles CRLF endings.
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
    // Both steps report failure through `error` rather than throwing. weakly_canonical drops "."
    // and ".." parts.
    return fs::weakly_canonical(fs::absolute(folder, error), error);
}

bool IsLogName(const std::string& name) {
    return name.starts_with("TervexHWCalibration-") && name.ends_with(".csv");
}

}  // namespace

bool CLogFileReader::Read(const std::string& path, const Take& take, std::optional<ReadError>& error,
                          std::string& problem) {
    // SIZE_MAX as the size means read to the end of the file. The callback always returns true, so
    // every record is passed on.
    return ReadRange(path, 0, SIZE_MAX, [&](const LogRecord& record, bool repeat, std::string_view) {
        take(record, repeat);
        return true;
    }, error, problem);
}

bool CLogFileReader::ReadPart(const std::string& path, std::size_t from, std::size_t size, const TakeText& take,
                              std::optional<ReadError>& error, std::string& problem) {
    // Reading stops early as soon as `take` returns false. The repeat flag is not passed on.
    return ReadRange(path, from, size, [&](const LogRecord& record, bool, std::string_view text) {
        return take(record, text);
    }, error, problem);
}

bool CLogFileReader::ReadRange(const std::string& path, std::size_t from, std::size_t size, const TakeEach& take,
                               std::optional<ReadError>& error, std::string& problem) {
    bytesRead = 0;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info{};
    // A folder gets its own message. Any other open or stat failure is reported as unreadable.
    if (fd < 0 || fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        problem = fd >= 0 && S_ISDIR(info.st_mode) ? "is a folder, not a log file" : "cannot read the file";
        if (fd >= 0) close(fd);
        return false;
    }
    if (from > 0 && lseek(fd, static_cast<off_t>(from), SEEK_SET) < 0) {
        close(fd);
        problem = "cannot read the file";
        return false;
    }
    // A read of a regular file that gives less than asked has reached its end: no further
    // read is needed to learn that.
    const bool regular = S_ISREG(info.st_mode);
    CLogRecordReader reader;
    std::size_t start = 0;   // bytes of the part before buffer[0]
    std::size_t filled = 0;  // bytes in the buffer
    // A size of 0 reads nothing. `previous` starts false, so the first record is never a repeat.
    bool end = size == 0, previous = false;
    // `last` is the slot of the record taken most recently. Each new record is parsed into the
    // other slot, so the comparison for repeats needs no copy.
    for (int last = 0;;) {
        while (!end && filled < buffer.size()) {
            // The read is capped at what is left of the part: size less the bytes already before
            // the buffer and in it.
            const std::size_t wanted = std::min(buffer.size() - filled, size - start - filled);
            const ssize_t got = read(fd, buffer.data() + filled, wanted);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                close(fd);
                problem = "cannot read the file";
                return false;
            }
            filled += static_cast<std::size_t>(got);
            // The input ends at end of file, at a short read of a regular file, or when the part's
            // byte count is reached.
            end = got == 0 || (regular && static_cast<std::size_t>(got) < wanted) || start + filled == size;
        }
        // reader.Offset() counts the bytes of the part already consumed, so `at` is where the
        // unparsed bytes begin within the buffer.
        const std::size_t at = reader.Offset() - start;
        LogRecord& record = records[1 - last];
        const auto step = reader.Next(std::string_view(buffer.data() + at, filled - at), end, record);
        if (step == CLogRecordReader::Step::End) break;
        if (step == CLogRecordReader::Step::Record) {
            const std::string_view text(buffer.data() + at, reader.Offset() - start - at);
            // The record is a repeat only when a record came before it and has the same content.
            if (!take(record, previous && record.SameContent(records[last]), text)) break;
            previous = true;
            last = 1 - last;
            continue;
        }
        // The record goes on past the buffer: it moves to the front, the buffer grows if it
        // is all record.
        std::memmove(buffer.data(), buffer.data() + at, filled - at);
        filled -= at;
        start += at;
        if (filled < buffer.size()) continue;
        if (filled >= largestRecord) {
            close(fd);
            problem = "a record of " + std::to_string(largestRecord) + " bytes or more is too large for a test log";
            return false;
        }
        // Only a buffer filled by one record grows, doubling up to largestRecord. For example,
        // 4096 bytes becomes 8192.
        buffer.resize(std::min(2 * buffer.size(), largestRecord));
    }
    close(fd);
    // This counts the bytes read from the part, including any left unparsed when `take` stopped
    // the reading.
    bytesRead = start + filled;
    // Returns true even for a malformed log. Parse errors go to `error`, and `problem` holds only
    // I/O failures.
    error = reader.Error();
    return true;
}

bool LoadLogFile(const std::string& path, LogFile& file) {
    file.path = path;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    // If the size cannot be found, this check is skipped and the read goes ahead.
    if (!error && size > kLargestLog) {
        std::fprintf(stderr, "tervex-testlog: %s: %ju bytes is too large for a test log\n", path.c_str(), size);
        return false;
    }
    std::string problem;
    CLogFileReader reader;
    file.log.records.clear();
    if (reader.Read(path, [&](const LogRecord& record, bool) { file.log.records.push_back(record); }, file.log.error,
                    problem))
        return true;
    std::fprintf(stderr, "tervex-testlog: %s: %s\n", path.c_str(), problem.c_str());
    return false;
}

bool ReportMalformed(const LogFile& file) { return ReportMalformed(file.path, file.log.error); }

bool ReportMalformed(const std::string& path, const std::optional<ReadError>& readError) {
    if (!readError) return false;
    const ReadError& error = *readError;
    if (error.cutShort) {
        std::fprintf(stderr, "%s:%d: note: %s; the records before it are complete\n", path.c_str(), error.line,
                     error.message.c_str());
        // A log cut short only at its end gets a note and does not count as an error.
        return false;
    }
    std::string place = path + ":" + std::to_string(error.line);
    // The column is added to the place only when it is known, that is, above 0.
    if (error.column > 0) place += ":" + std::to_string(error.column);
    std::fprintf(stderr, "%s: error: %s\n", place.c_str(), error.message.c_str());
    return true;
}

bool IsRepeat(const std::vector<LogRecord>& records, std::size_t index) {
    // The first record, or an index past the end, is never a repeat.
    return index > 0 && index < records.size() && records[index].SameContent(records[index - 1]);
}

bool CollectLogPaths(const std::vector<std::string>& args, std::vector<std::string>& paths) {
    for (const std::string& arg : args) {
        std::error_code error;
        // Anything that exists and is not a folder is taken as given, whatever its name.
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
        // Each folder is listed one level deep, keeping only matching names that are not folders.
        for (fs::directory_iterator entry(arg, error), end; !error && entry != end; entry.increment(error))
            if (IsLogName(entry->path().filename().string()) && !entry->is_directory(kind))
                found.push_back(entry->path().string());
        if (error) {
            std::fprintf(stderr, "tervex-testlog: %s: cannot list the folder: %s\n", arg.c_str(),
                         error.message().c_str());
            return false;
        }
        // An empty folder only prints a warning. The paths of each folder are sorted, and the
        // folders keep the order of the arguments.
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
    // Falls back to the last part of the resolved path, so an argument such as "." still gives a
    // real folder name.
    return path.filename().string();
}

}  // namespace testlog
