#include "tools/lineresults/Collector.h"

#include <QByteArray>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>

#include "tools/testlog/OrderedPool.h"

namespace lineresults {
namespace {

namespace fs = std::filesystem;

// A batch ends after this much record text or this many files, whichever comes first.
constexpr int64_t kBatchBytes = 16 << 20;
constexpr int kBatchFiles = 500;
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

}  // namespace

CollectCounts& CollectCounts::operator+=(const CollectCounts& other) {
    filesRead += other.filesRead;
    runsAdded += other.runsAdded;
    runsKnown += other.runsKnown;
    heldBack += other.heldBack;
    brokenFiles += other.brokenFiles;
    return *this;
}

bool CCollector::Progress(const std::string& path, ReadProgress& progress, std::string& error) {
    if (!prepared) {
        if (!db.Prepare(progressQuery, sql::kFolderProgress, error) ||
            !db.Prepare(saveProgress, sql::kSaveFileProgress, error) ||
            !db.Prepare(saveRecords, sql::kSaveFileRecords, error) || !db.Prepare(insertRun, sql::kInsertRun, error) ||
            !db.Prepare(insertText, sql::kInsertRunText, error) ||
            !db.Prepare(insertRecord, sql::kInsertRunRecord, error) || !db.Prepare(insertCause, sql::kInsertRunCause, error))
            return false;
        prepared = true;
    }
    const std::string folder = fs::path(path).parent_path().string();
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
    progress = found == folderProgress.end() ? ReadProgress{} : found->second;
    return true;
}

bool CCollector::CollectFiles(const std::vector<std::string>& given, const std::string& station, unsigned jobs,
                              const std::function<void()>& fileDone, std::string& error) {
    std::vector<std::string> paths;
    std::vector<ReadProgress> progress(given.size());
    for (std::size_t i = 0; i < given.size(); ++i) {
        paths.push_back(LogPath(given[i]));
        if (!Progress(paths[i], progress[i], error)) return Fail(error);
    }
    // Looked up, or trained, inside the batch: taken back with it, and no other collect
    // trains at once. Nothing new needs none.
    if (!dictionary) {
        const std::vector<std::string> samples = SampleTexts(paths, progress);
        if (!samples.empty() && (!StartBatch(error) || !TextDictionary(db, samples, dictionary, error)))
            return Fail(error);
    }
    largeFiles.Use(dictionary.get());
    bool written = true;
    testlog::RunInOrderHere<CNewRecordReader>(
        paths.size(), jobs,
        [&](CNewRecordReader& reader, std::size_t i) {
            reader.Use(dictionary.get());
            NewRecords file = reader.Look(paths[i], progress[i]);
            if (!file.unchanged && file.held) reader.Read(file);
            return file;
        },
        [&](NewRecords& file) {
            written = WriteFile(file, station, error);
            fileDone();
            return written;
        });
    return written;
}

bool CCollector::WriteFile(NewRecords& file, const std::string& station, std::string& error) {
    if (!file.before.empty()) diagnostics.push_back(file.before);
    const auto tell = [&] {
        diagnostics.insert(diagnostics.end(), file.after.begin(), file.after.end());
        batch.heldBack += file.heldBack;
        batch.brokenFiles += file.brokenFiles;
    };
    if (file.unchanged) {
        tell();
        return true;
    }
    if (!StartBatch(error)) return Fail(error);
    const std::string fileName = fs::path(file.path).filename().string();
    const std::string runTime = RunTimeFromFileName(fileName).value_or(ModifiedTime(file.path));
    const auto add = [&](const ReadyRun& run) { return AddRecord(file.path, station, runTime, run, error); };
    if (file.held) {
        for (const ReadyRun& run : file.runs)
            if (!add(run)) return Fail(error);
    } else if (!largeFiles.Read(file, add)) {
        return Fail(error);
    }
    tell();
    const ReadProgress& read = file.read;
    if (read.bytes > file.progress.bytes || file.restart) {
        if (!db.Run(saveProgress, {Q(file.path), Q(file.folder), Q(station), qlonglong(read.bytes), qlonglong(read.lines)},
                    error) ||
            (read.records && !db.Run(saveRecords, {Q(file.path), qlonglong(*read.records)}, error)))
            return Fail(error);
        folderProgress[file.path] = read;
        ++batch.filesRead;
    }
    batchBytes += read.bytes - file.progress.bytes;
    if (++batchFiles >= kBatchFiles || batchBytes >= kBatchBytes) return WriteBatch(error) || Fail(error);
    return true;
}

bool CCollector::AddRecord(const std::string& path, const std::string& station, const std::string& runTime,
                           const ReadyRun& run, std::string& error) {
    if (run.hash.empty()) {
        error = "cannot compute a record's SHA-256";
        return false;
    }
    const testlog::LogRecord& record = run.record;
    const RunFacts& facts = run.facts;
    const QString model = Latin1(record.model);
    const QVariant none = QVariant(QMetaType::fromType<double>());
    const QVariant noneInt = QVariant(QMetaType::fromType<qlonglong>());
    if (!db.Run(insertRun,
                {Q(run.hash), Q(station), Q(runTime), Q(runTime.substr(0, 10)),
                 model, Latin1(record.version),
                 Q(facts.layout), qlonglong(facts.judgement.passed),
                 facts.judgement.mainCause ? QVariant(QString(CauseName(*facts.judgement.mainCause))) : NullText(),
                 facts.icStray ? QVariant(facts.icStray->mean) : none,
                 facts.icStray ? QVariant(qlonglong(facts.icStray->minimum)) : noneInt,
                 facts.icStray ? QVariant(qlonglong(facts.icStray->maximum)) : noneInt, Q(path), qlonglong(run.line)},
                error))
        return false;
    if (!insertRun.next()) {
        insertRun.finish();
        ++batch.runsKnown;
        return true;
    }
    const qlonglong id = insertRun.value(0).toLongLong();
    insertRun.finish();
    if (!db.Run(insertText, {id, QByteArray(run.stored.data(), static_cast<qsizetype>(run.stored.size()))}, error) ||
        (run.number && !db.Run(insertRecord, {id, qlonglong(*run.number)}, error)))
        return false;
    for (const testlog::Finding& finding : facts.judgement.findings)
        if (!db.Run(insertCause, {id, QString(CauseName(finding.cause)), Latin1(finding.detail)}, error)) return false;
    if (record.test2.matrix)
        cellSums.Add({runTime.substr(0, 10), station, model.toStdString(), facts.layout}, *record.test2.matrix);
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
    if (inBatch && !(cellSums.Write(db, error) && db.Commit(error))) return false;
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
    dictionary.reset();
    progressFolder.clear();
    batchBytes = 0;
    batchFiles = 0;
    return false;
}

}  // namespace lineresults
