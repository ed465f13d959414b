/*
 * Collects test logs into the database. For each file it looks up how far the file was already
 * read, reads the new records on worker threads, and on this thread queues each run's rows and
 * adds its cells and pairs to the sums. StartBatch opens a transaction lazily. WriteRuns flushes
 * the queued runs and learns which were new, and WriteBatch writes everything else and commits
 * once a batch is large enough or at Finish. Fail rolls back and drops every pending row, the
 * sums, the dictionary and the cached folder progress, so the next call reads those files again.
 */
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
// Each batch adds its cell sums to the database once, a row a cell (some 2,000 rows per
// layout and station-day), and commits: batches of a few thousand runs keep that a small
// part of the work, and what a failure takes back a minute's reading at most.
constexpr int64_t kBatchBytes = 64 << 20;
constexpr int kBatchFiles = 2000;
QString Q(const std::string& text) { return QString::fromStdString(text); }
// A null value typed as text, so the column gets an SQL NULL of string type.
QVariant NullText() { return QVariant(QMetaType::fromType<QString>()); }
// The log's texts are 8-bit bytes; each byte stays one character.
QString Latin1(const std::string& text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

// The local time of the file's last change, for a log whose name does not carry the time.
std::string ModifiedTime(const std::string& path) {
    struct stat info{};
    // If stat fails, the epoch text is returned.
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
        if (!db.Prepare(progressQuery, sql::kFolderProgress, error)) return false;
        prepared = true;
    }
    const std::string folder = fs::path(path).parent_path().string();
    // Progress is cached for one folder at a time. Files of one folder in a row cost one query,
    // while going back to an earlier folder queries it again.
    if (folder != progressFolder) {
        folderProgress.clear();
        if (!db.Run(progressQuery, {Q(folder)}, error)) return false;
        while (progressQuery.next()) {
            // A null fourth column means no record count was stored, which is kept as nullopt.
            const QVariant records = progressQuery.value(3);
            folderProgress[progressQuery.value(0).toString().toStdString()] = {
                progressQuery.value(1).toLongLong(), progressQuery.value(2).toLongLong(),
                records.isNull() ? std::nullopt : std::optional<int64_t>(records.toLongLong())};
        }
        progressQuery.finish();
        progressFolder = folder;
    }
    const auto found = folderProgress.find(path);
    // A file with no stored progress gets a default ReadProgress.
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
        // With no sample texts, no batch is started and no dictionary is looked up.
        const std::vector<std::string> samples = SampleTexts(paths, progress);
        if (!samples.empty() && (!StartBatch(error) || !TextDictionary(db, samples, dictionary, error)))
            return Fail(error);
    }
    // The dictionary may still be null here, when there was nothing new to sample.
    largeFiles.Use(dictionary.get());
    bool written = true;
    testlog::RunInOrderHere<CNewRecordReader>(
        paths.size(), jobs,
        [&](CNewRecordReader& reader, std::size_t i) {
            reader.Use(dictionary.get());
            NewRecords file = reader.Look(paths[i], progress[i]);
            // Unchanged files are not read. Held files are read whole on the worker, and the rest
            // are left for largeFiles to read on this thread in WriteFile.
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
    // The before diagnostic is kept even if the file then fails. The after diagnostics and the
    // held-back and broken counts come only through tell, so a failing file adds none of them.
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
    // A file name without a time falls back to the file's modification time.
    const std::string runTime = RunTimeFromFileName(fileName).value_or(ModifiedTime(file.path));
    const auto add = [&](ReadyRun&& run) { return AddRecord(file.path, station, runTime, std::move(run), error); };
    if (file.held) {
        for (ReadyRun& run : file.runs)
            if (!add(std::move(run))) return Fail(error);
    } else if (!largeFiles.Read(file, add)) {
        return Fail(error);
    }
    tell();
    const ReadProgress& read = file.read;
    // Progress is saved only when more bytes were read or the file restarted, in the same
    // transaction as its runs. The in-memory cache is updated too, and Fail clears it by resetting
    // progressFolder.
    if (read.bytes > file.progress.bytes || file.restart) {
        progressRows.Add({Q(file.path), Q(file.folder), Q(station), qlonglong(read.bytes), qlonglong(read.lines)});
        if (read.records) fileRecordRows.Add({Q(file.path), qlonglong(*read.records)});
        folderProgress[file.path] = read;
        ++batch.filesRead;
    }
    // Only the bytes newly read count toward the batch limit.
    batchBytes += read.bytes - file.progress.bytes;
    // The 2,000th file, or the byte count reaching 64 MiB, commits the batch. A failed commit is
    // taken back through Fail.
    if (++batchFiles >= kBatchFiles || batchBytes >= kBatchBytes) return WriteBatch(error) || Fail(error);
    return true;
}

bool CCollector::AddRecord(const std::string& path, const std::string& station, const std::string& runTime,
                           ReadyRun&& run, std::string& error) {
    if (run.hash.empty()) {
        error = "cannot compute a record's SHA-256";
        return false;
    }
    const RunFacts& facts = run.facts;
    const QVariant none = QVariant(QMetaType::fromType<double>());
    const QVariant noneInt = QVariant(QMetaType::fromType<qlonglong>());
    // Fourteen values to match runRows' width. The day is the first ten characters of the run
    // time, "YYYY-MM-DD".
    runRows.Add({Q(run.hash), Q(station), Q(runTime), Q(runTime.substr(0, 10)), Latin1(run.model),
                 Latin1(run.version), Q(facts.layout), qlonglong(facts.judgement.passed),
                 facts.judgement.mainCause ? QVariant(QString(CauseName(*facts.judgement.mainCause))) : NullText(),
                 facts.icStray ? QVariant(facts.icStray->mean) : none,
                 facts.icStray ? QVariant(qlonglong(facts.icStray->minimum)) : noneInt,
                 facts.icStray ? QVariant(qlonglong(facts.icStray->maximum)) : noneInt, Q(path), qlonglong(run.line)});
    waiting.push_back({std::move(run), station, runTime});
    // Queued runs are flushed once they fill one statement for the database's kind.
    return waiting.size() < static_cast<std::size_t>(RowsPerStatement(db.Kind())) || WriteRuns(error);
}

bool CCollector::WriteRuns(std::string& error) {
    std::unordered_map<std::string, qlonglong> added;  // hash -> id of the runs that are new
    // The callback reports only the runs actually inserted; any hash left out was already known.
    if (!runRows.Write(db, error, [&](int64_t id, const std::string& hash) { added.emplace(hash, id); }))
        return false;
    for (const WaitingRun& waiter : waiting) {
        const ReadyRun& run = waiter.run;
        // A record twice among the waiting was added once, for the first.
        const auto found = added.find(run.hash);
        if (found == added.end()) {
            ++batch.runsKnown;
            continue;
        }
        const qlonglong id = found->second;
        // Erasing the entry makes a second copy of the same hash in this flush count as known.
        added.erase(found);
        textRows.Add({id, QByteArray(run.stored.data(), static_cast<qsizetype>(run.stored.size()))});
        if (run.number) numberRows.Add({id, qlonglong(*run.number)});
        for (const testlog::Finding& finding : run.facts.judgement.findings)
            causeRows.Add({id, QString(CauseName(finding.cause)), Latin1(finding.detail)});
        const std::string day = waiter.runTime.substr(0, 10), model = Latin1(run.model).toStdString();
        if (run.cells) cellSums.Add({day, waiter.station, model, run.facts.layout}, *run.cells);
        pairSums.Add({day, waiter.station, model}, run.pairs);
        ++batch.runsAdded;
    }
    waiting.clear();
    // Texts, numbers and causes go out now that the run ids are known. The sums stay until
    // WriteBatch.
    return textRows.Write(db, error) && numberRows.Write(db, error) && causeRows.Write(db, error);
}

bool CCollector::StartBatch(std::string& error) {
    // Calling this again inside an open batch does nothing.
    if (inBatch) return true;
    if (!db.Begin(error)) return false;
    inBatch = true;
    return true;
}

bool CCollector::WriteBatch(std::string& error) {
    // Runs are written first so the waiting runs' dependent rows can be written. Progress, cell
    // sums and pair sums then go in the same transaction before the commit.
    if (inBatch && !(WriteRuns(error) && progressRows.Write(db, error) && fileRecordRows.Write(db, error) &&
                     cellSums.Write(db, error) && pairSums.Write(db, error) && db.Commit(error)))
        return false;
    inBatch = false;
    // The totals grow only once a batch has committed.
    counts += batch;
    batch = {};
    batchBytes = 0;
    batchFiles = 0;
    return true;
}

bool CCollector::Finish(std::string& error) { return WriteBatch(error) || Fail(error); }

// The batch is taken back whole; the files it read are read again by the next call.
bool CCollector::Fail(std::string&) {
    // `error` is left as the caller set it. Always returning false lets callers write `return X ||
    // Fail(error)`.
    if (inBatch) db.Rollback();
    inBatch = false;
    batch = {};
    waiting.clear();
    for (CRowInserter* rows : {&runRows, &textRows, &numberRows, &causeRows, &progressRows, &fileRecordRows})
        rows->Clear();
    cellSums = {};
    pairSums = {};
    // The dictionary is looked up again inside the next batch, since the one here may have been
    // trained in the batch just taken back.
    dictionary.reset();
    // Clearing this forces the folder's progress to be reread, dropping in-memory progress of
    // files whose batch was rolled back.
    progressFolder.clear();
    batchBytes = 0;
    batchFiles = 0;
    return false;
}

}  // namespace lineresults
