#include "tools/lineresults/NewRecords.h"

#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

namespace lineresults {
namespace {

namespace fs = std::filesystem;

// The new part of a file up to this size is read on a pool thread and held until it is
// written; a larger one (a file of many records, never a station's usual one record a
// file) is read as it is written, so memory stays bounded by a record, not a file.
constexpr int64_t kHeldBytes = 1 << 20;
// Samples to train a dictionary on: the first files with something new, a record or a few each.
constexpr std::size_t kSampleFiles = 64;
constexpr int64_t kSampleBytes = 64 << 10;

}  // namespace

std::string LogPath(const std::string& given) {
    std::error_code error;
    const fs::path absolute = fs::absolute(given, error);
    return error ? given : absolute.lexically_normal().string();
}

std::vector<std::string> SampleTexts(const std::vector<std::string>& paths, const std::vector<ReadProgress>& progress) {
    std::vector<std::string> samples;
    for (std::size_t i = 0; i < paths.size() && samples.size() < kSampleFiles; ++i) {
        std::error_code error;
        const auto size = static_cast<int64_t>(fs::file_size(paths[i], error));
        if (error || size == progress[i].bytes) continue;
        const int64_t from = size < progress[i].bytes ? 0 : progress[i].bytes;
        std::ifstream in(paths[i], std::ios::binary);
        std::string sample(static_cast<std::size_t>(std::min(size - from, kSampleBytes)), '\0');
        if (in.seekg(from) && in.read(sample.data(), static_cast<std::streamsize>(sample.size())))
            samples.push_back(std::move(sample));
    }
    return samples;
}

std::string ContentHash(const std::string& fileName, std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // OpenSSL's uses the processor's SHA instructions, several times faster than a portable one.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), fileName.data(), fileName.size()) != 1 ||
        EVP_DigestUpdate(context.get(), "\n", 1) != 1 || EVP_DigestUpdate(context.get(), text.data(), text.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) hex += {kHex[digest[i] >> 4], kHex[digest[i] & 15]};
    return hex;
}

NewRecords CNewRecordReader::Look(const std::string& path, const ReadProgress& progress) {
    NewRecords file;
    file.path = path;
    file.folder = fs::path(path).parent_path().string();
    file.progress = progress;
    file.read = progress;
    std::error_code error;
    file.size = static_cast<int64_t>(fs::file_size(path, error));
    if (error) {
        file.after.push_back(path + ": error: cannot read the file: " + error.message());
        file.brokenFiles = 1;
    }
    file.unchanged = error || file.size == progress.bytes;
    if (file.unchanged) return file;
    if (file.size < progress.bytes) {
        file.restart = true;
        file.before = path + ": note: the file is shorter than when it was last read; read again from its start";
        file.progress = file.read = {};
    }
    file.held = file.size - file.progress.bytes <= kHeldBytes;
    return file;
}

void CNewRecordReader::Read(NewRecords& file) {
    Read(file, [&](ReadyRun&& run) {
        file.runs.push_back(std::move(run));
        return true;
    });
}

bool CNewRecordReader::Read(NewRecords& file, const std::function<bool(ReadyRun&& run)>& each) {
    const ReadProgress& from = file.progress;
    const std::string fileName = fs::path(file.path).filename().string();
    // A record is handed on once the next one is read or the data has ended: the last one
    // may be the front of one still being written (MayBeUnfinished).
    std::optional<ReadyRun> pending;
    int64_t pendingLines = 0, pendingEnd = 0, lines = 0, taken = 0, takenBytes = 0;
    bool stopped = false, pendingInterrupted = false;
    const auto handOn = [&] {
        ReadyRun run = std::move(*pending);
        pending.reset();
        run.number = from.records ? std::optional<int64_t>(*from.records + taken + 1) : std::nullopt;
        lines += pendingLines;
        takenBytes = pendingEnd;
        ++taken;
        stopped = !each(std::move(run));
        return !stopped;
    };
    std::string problem, unpacked;
    const auto take = [&](const testlog::LogRecord& record, std::string_view text) {
        if (pending && !handOn()) return false;
        ReadyRun& run = pending.emplace();
        run.model = record.model;
        run.version = record.version;
        run.pairs = record.test1.pairs;
        if (record.test2.matrix) run.cells = MatrixCells::Of(*record.test2.matrix);
        run.facts = ExamineRun(record);
        // Held back below only when nothing follows it in the data.
        pendingInterrupted = MayBeUnfinished(record);
        run.hash = ContentHash(fileName, text);
        // A text that cannot be compressed is kept as it stands, which reads back alike.
        if (!packer.Pack(text, run.stored, unpacked)) run.stored.assign(text);
        run.line = from.lines + record.firstLine;
        pendingLines = std::count(text.begin(), text.end(), '\n');
        pendingEnd = static_cast<int64_t>(record.endOffset);
        return true;
    };
    std::optional<testlog::ReadError> error;
    const bool read = files.ReadPart(file.path, static_cast<std::size_t>(from.bytes),
                                     static_cast<std::size_t>(file.size - from.bytes), take, error, problem);
    if (stopped) return false;
    bool heldBack = read && error && error->cutShort;
    if (pending) {
        if (read && pendingInterrupted && static_cast<std::size_t>(pendingEnd) == files.BytesRead()) heldBack = true;
        else if (!handOn()) return false;
    }
    if (!read) {
        file.after.push_back(file.path + ": error: " + problem);
        ++file.brokenFiles;
    } else if (heldBack) {
        file.after.push_back(file.path + ":" + std::to_string(from.lines + lines + 1) +
                             ": note: a record cut short (still being written, or the power was lost while it was); "
                             "held back until it is complete");
        ++file.heldBack;
    } else if (error && !(taken == 0 && files.BytesRead() == 0)) {
        std::string place = file.path + ":" + std::to_string(from.lines + error->line);
        if (error->column > 0) place += ":" + std::to_string(error->column);
        file.after.push_back(place + ": error: " + error->message);
        ++file.brokenFiles;
    }
    file.read = {from.bytes + takenBytes, from.lines + lines,
                 from.records ? std::optional<int64_t>(*from.records + taken) : std::nullopt};
    return true;
}

}  // namespace lineresults
