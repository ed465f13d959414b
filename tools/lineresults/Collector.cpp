#include "tools/lineresults/Collector.h"

#include <openssl/evp.h>

#include <QByteArray>
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>

#include "tools/lineresults/RunFacts.h"
#include "tools/testlog/LogReader.h"

namespace lineresults {
namespace {

namespace fs = std::filesystem;

// A batch ends after this much record text or this many files, whichever comes first.
constexpr int64_t kBatchBytes = 16 << 20;
constexpr int kBatchFiles = 500;
// Far beyond any station's log; refused rather than read into memory.
constexpr int64_t kLargestRead = 256 << 20;

QString Q(const std::string& text) { return QString::fromStdString(text); }
QVariant NullText() { return QVariant(QMetaType::fromType<QString>()); }
// The log's texts are 8-bit bytes; each byte stays one character.
QString Latin1(const std::string& text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

// The local time of the file's last change, for a log whose name does not carry the time.
std::string ModifiedTime(const std::string& path) {
    struct stat info{};
    char text[32] = "1970-01-01 00:00:00";
    if (stat(path.c_str(), &info) == 0) {
        struct tm local{};
        localtime_r(&info.st_mtime, &local);
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    }
    return text;
}

bool ReadFrom(const std::string& path, int64_t offset, int64_t size, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return false;
    text.resize(static_cast<std::size_t>(size - offset));
    in.seekg(offset);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return !in.bad();
}

// SHA-256 of the file name (the time of the click) and the record's bytes, in hex; OpenSSL's
// uses the processor's SHA instructions, several times faster than a portable one.
std::string ContentHash(const std::string& fileName, std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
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

}  // namespace

CollectCounts& CollectCounts::operator+=(const CollectCounts& other) {
    filesRead += other.filesRead;
    runsAdded += other.runsAdded;
    runsKnown += other.runsKnown;
    heldBack += other.heldBack;
    brokenFiles += other.brokenFiles;
    return *this;
}

bool CCollector::ReadProgress(const std::string& path, const std::string& folder, Progress& progress,
                              std::string& error) {
    if (!prepared) {
        if (!db.Prepare(progressQuery, sql::kFolderProgress, error) ||
            !db.Prepare(saveProgress, sql::kSaveFileProgress, error) ||
            !db.Prepare(saveRecords, sql::kSaveFileRecords, error) || !db.Prepare(insertRun, sql::kInsertRun, error) ||
            !db.Prepare(insertText, sql::kInsertRunText, error) ||
            !db.Prepare(insertRecord, sql::kInsertRunRecord, error) || !db.Prepare(insertCause, sql::kInsertRunCause, error))
            return false;
        prepared = true;
    }
    if (folder != progressFolder) {
        folderProgress.clear();
        if (!db.Run(progressQuery, {Q(folder)}, error)) return false;
        while (progressQuery.next()) {
            const QVariant records = progressQuery.value(3);
            folderProgress[progressQuery.value(0).toString().toStdString()] = {
                progressQuery.value(1).toLongLong(), progressQuery.value(2).toLongLong(),
                records.isNull() ? std::nullopt : std::optional<int64_t>(records.toLongLong())};
        }
        progressQuery.finish();
        progressFolder = folder;
    }
    const auto found = folderProgress.find(path);
    progress = found == folderProgress.end() ? Progress{} : found->second;
    return true;
}

bool CCollector::CollectFile(const std::string& given, const std::string& station, std::string& error) {
    std::error_code fsError;
    const fs::path absolute = fs::absolute(given, fsError);
    const std::string path = fsError ? given : absolute.lexically_normal().string();
    const auto size = static_cast<int64_t>(fs::file_size(path, fsError));
    if (fsError) {
        diagnostics.push_back(path + ": error: cannot read the file: " + fsError.message());
        ++batch.brokenFiles;
        return true;
    }
    const std::string folder = fs::path(path).parent_path().string();
    Progress progress;
    if (!ReadProgress(path, folder, progress, error)) return Fail(error);
    if (size == progress.bytes) return true;
    const bool restart = size < progress.bytes;
    if (restart) {
        diagnostics.push_back(path + ": note: the file is shorter than when it was last read; read again from its start");
        progress = {};
    }
    std::string text;
    if (size - progress.bytes > kLargestRead || !ReadFrom(path, progress.bytes, size, text)) {
        diagnostics.push_back(path + ": error: cannot read the file" +
                              (size - progress.bytes > kLargestRead ? ": too large for a test log" : ""));
        ++batch.brokenFiles;
        return true;
    }
    if (!StartBatch(error)) return Fail(error);

    const testlog::TestLog log = testlog::ReadTestLog(text);
    std::size_t taken = log.records.size();
    bool heldBack = log.error && log.error->cutShort;
    if (taken > 0 && MayBeUnfinished(log.records[taken - 1], text.size())) {
        --taken;
        heldBack = true;
    }
    const std::string fileName = fs::path(path).filename().string();
    const std::string runTime = RunTimeFromFileName(fileName).value_or(ModifiedTime(path));
    std::size_t start = 0;
    int64_t lines = 0;
    for (std::size_t i = 0; i < taken; ++i) {
        const testlog::LogRecord& record = log.records[i];
        const std::string_view recordText = std::string_view(text).substr(start, record.endOffset - start);
        const std::optional<int64_t> number =
            progress.records ? std::optional<int64_t>(*progress.records + static_cast<int64_t>(i) + 1) : std::nullopt;
        if (!AddRecord(path, station, runTime, record, recordText, progress.lines + record.firstLine, number, error))
            return Fail(error);
        lines += std::count(recordText.begin(), recordText.end(), '\n');
        start = record.endOffset;
    }
    if (heldBack) {
        diagnostics.push_back(path + ":" + std::to_string(progress.lines + lines + 1) +
                              ": note: a record cut short (still being written, or the power was lost while it was); "
                              "held back until it is complete");
        ++batch.heldBack;
    } else if (log.error && !(taken == 0 && text.empty())) {
        std::string place = path + ":" + std::to_string(progress.lines + log.error->line);
        if (log.error->column > 0) place += ":" + std::to_string(log.error->column);
        diagnostics.push_back(place + ": error: " + log.error->message);
        ++batch.brokenFiles;
    }
    if (start > 0 || restart) {
        const Progress read{progress.bytes + static_cast<int64_t>(start), progress.lines + lines,
                            progress.records ? std::optional<int64_t>(*progress.records + static_cast<int64_t>(taken))
                                             : std::nullopt};
        if (!db.Run(saveProgress, {Q(path), Q(folder), Q(station), qlonglong(read.bytes), qlonglong(read.lines)}, error) ||
            (read.records && !db.Run(saveRecords, {Q(path), qlonglong(*read.records)}, error)))
            return Fail(error);
        folderProgress[path] = read;
        ++batch.filesRead;
    }
    batchBytes += static_cast<int64_t>(start);
    if (++batchFiles >= kBatchFiles || batchBytes >= kBatchBytes) return WriteBatch(error) || Fail(error);
    return true;
}

bool CCollector::AddRecord(const std::string& path, const std::string& station, const std::string& runTime,
                           const testlog::LogRecord& record, std::string_view text, int64_t line,
                           std::optional<int64_t> number, std::string& error) {
    const std::string hash = ContentHash(fs::path(path).filename().string(), text);
    if (hash.empty()) {
        error = "cannot compute a record's SHA-256";
        return false;
    }
    const RunFacts facts = ExamineRun(record);
    const QString model = Latin1(record.model);
    const QVariant none = QVariant(QMetaType::fromType<double>());
    const QVariant noneInt = QVariant(QMetaType::fromType<qlonglong>());
    if (!db.Run(insertRun,
                {Q(hash), Q(station), Q(runTime), Q(runTime.substr(0, 10)),
                 model, Latin1(record.version),
                 Q(facts.layout), qlonglong(facts.judgement.passed),
                 facts.judgement.mainCause ? QVariant(QString(CauseName(*facts.judgement.mainCause))) : NullText(),
                 facts.icStray ? QVariant(facts.icStray->mean) : none,
                 facts.icStray ? QVariant(qlonglong(facts.icStray->minimum)) : noneInt,
                 facts.icStray ? QVariant(qlonglong(facts.icStray->maximum)) : noneInt, Q(path), qlonglong(line)},
                error))
        return false;
    if (!insertRun.next()) {
        insertRun.finish();
        ++batch.runsKnown;
        return true;
    }
    const qlonglong id = insertRun.value(0).toLongLong();
    insertRun.finish();
    if (!db.Run(insertText, {id, QByteArray(text.data(), static_cast<qsizetype>(text.size()))}, error) ||
        (number && !db.Run(insertRecord, {id, qlonglong(*number)}, error)))
        return false;
    for (const testlog::Finding& finding : facts.judgement.findings)
        if (!db.Run(insertCause, {id, QString(CauseName(finding.cause)), Latin1(finding.detail)}, error)) return false;
    if (record.test2.matrix)
        cellSums.Add({runTime.substr(0, 10), station, model.toStdString(), facts.layout}, *record.test2.matrix);
    pairSums.Add({runTime.substr(0, 10), station, model.toStdString()}, record.test1);
    ++batch.runsAdded;
    return true;
}

bool CCollector::StartBatch(std::string& error) {
    if (inBatch) return true;
    if (!db.Begin(error)) return false;
    inBatch = true;
    return true;
}

bool CCollector::WriteBatch(std::string& error) {
    if (inBatch && !(cellSums.Write(db, error) && pairSums.Write(db, error) && db.Commit(error))) return false;
    inBatch = false;
    counts += batch;
    batch = {};
    batchBytes = 0;
    batchFiles = 0;
    return true;
}

bool CCollector::Finish(std::string& error) { return WriteBatch(error) || Fail(error); }

// The batch is taken back whole; the files it read are read again by the next call.
bool CCollector::Fail(std::string&) {
    if (inBatch) db.Rollback();
    inBatch = false;
    batch = {};
    cellSums = {};
    pairSums = {};
    progressFolder.clear();
    batchBytes = 0;
    batchFiles = 0;
    return false;
}

}  // namespace lineresults
