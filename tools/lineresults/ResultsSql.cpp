/*
 * Builds the SQL text that collects and reports run, in a form both SQLite and PostgreSQL accept.
 * Schema picks column types per dialect, and the batch builders repeat one row of ? placeholders
 * per row. The report builders splice in the caller's WHERE clause ahead of their own conditions.
 * Collects add into cell_stats, pair_sums and pair_bins through ON CONFLICT … DO UPDATE, so each
 * batch raises the stored counts, sums and squares rather than replacing them. The report queries
 * then SUM those per group, and means and deviations are derived from the totals. Every
 * placeholder is positional, so callers bind values in the order the text lists them.
 */
#include "tools/lineresults/ResultsSql.h"

namespace lineresults::sql {

// Every statement uses IF NOT EXISTS, so the whole list can run on each writer's open. Tables
// added later are then created in older databases, and existing tables are left as they are.
// Besides the integer and real types, the dialects differ only in the id column and in BYTEA
// versus BLOB.
std::vector<std::string> Schema(Dialect dialect) {
    const bool pg = dialect == Dialect::Postgres;
    // PostgreSQL needs an identity column to generate keys; in SQLite an INTEGER PRIMARY KEY
    // aliases the rowid and is assigned automatically.
    const std::string id = pg ? "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY" : "INTEGER PRIMARY KEY";
    const std::string integer = pg ? "BIGINT" : "INTEGER";
    const std::string real = pg ? "DOUBLE PRECISION" : "REAL";
    return {
        "CREATE TABLE IF NOT EXISTS log_files (path TEXT PRIMARY KEY, folder TEXT NOT NULL, station TEXT NOT NULL, "
        "read_bytes " + integer + " NOT NULL, read_lines " + integer + " NOT NULL)",
        "CREATE INDEX IF NOT EXISTS log_files_folder ON log_files (folder)",
        // A record once, whole, with where it was first found; the hash covers the file
        // name (the time of the click) and the record's bytes.
        "CREATE TABLE IF NOT EXISTS runs (id " + id +
            ", content_hash TEXT NOT NULL UNIQUE, station TEXT NOT NULL, run_time TEXT NOT NULL, day TEXT NOT NULL, "
            "model TEXT NOT NULL, version TEXT NOT NULL, layout TEXT NOT NULL, passed " + integer +
            " NOT NULL, main_cause TEXT, ic_stray_mean " + real + ", ic_stray_min " + integer + ", ic_stray_max " +
            integer + ", source_path TEXT NOT NULL, source_line " + integer + " NOT NULL)",
        "CREATE INDEX IF NOT EXISTS runs_day ON runs (day)",
        "CREATE TABLE IF NOT EXISTS run_texts (run_id " + integer + " PRIMARY KEY REFERENCES runs (id), record " +
            (pg ? "BYTEA" : "BLOB") + " NOT NULL)",
        "CREATE TABLE IF NOT EXISTS run_causes (run_id " + integer +
            " NOT NULL REFERENCES runs (id), cause TEXT NOT NULL, detail TEXT NOT NULL)",
        "CREATE INDEX IF NOT EXISTS run_causes_run ON run_causes (run_id)",
        "CREATE TABLE IF NOT EXISTS cell_groups (id " + id +
            ", day TEXT NOT NULL, station TEXT NOT NULL, model TEXT NOT NULL, layout TEXT NOT NULL, "
            "UNIQUE (day, station, model, layout))",
        "CREATE TABLE IF NOT EXISTS cell_stats (group_id " + integer + " NOT NULL REFERENCES cell_groups (id), row_index " +
            integer + " NOT NULL, column_index " + integer + " NOT NULL, runs " + integer + " NOT NULL, failures " +
            integer + " NOT NULL, value_sum " + integer + " NOT NULL, value_squares " + integer +
            " NOT NULL, PRIMARY KEY (group_id, row_index, column_index))",
        // Added later, so databases collected before stay readable: the number of each run's
        // record in its file, and how many records of each file were read. Runs collected
        // before have no number; a file read partly before has none for its later records.
        "CREATE TABLE IF NOT EXISTS run_records (run_id " + integer + " PRIMARY KEY REFERENCES runs (id), record_number " +
            integer + " NOT NULL)",
        "CREATE TABLE IF NOT EXISTS file_records (path TEXT PRIMARY KEY REFERENCES log_files (path), read_records " +
            integer + " NOT NULL)",
        // Added later: each Test1 pair's values per day, station, model and logged limit, and
        // how many fell in each bin. A database without them has no capability to show.
        "CREATE TABLE IF NOT EXISTS pair_sums (id " + id +
            ", day TEXT NOT NULL, station TEXT NOT NULL, model TEXT NOT NULL, channel_a " + integer +
            " NOT NULL, channel_b " + integer + " NOT NULL, pair_limit " + integer + " NOT NULL, runs " + integer +
            " NOT NULL, failures " + integer + " NOT NULL, value_sum " + integer + " NOT NULL, value_squares " +
            integer + " NOT NULL, UNIQUE (day, station, model, channel_a, channel_b, pair_limit))",
        "CREATE TABLE IF NOT EXISTS pair_bins (sums_id " + integer + " NOT NULL REFERENCES pair_sums (id), bin " +
            integer + " NOT NULL, runs " + integer + " NOT NULL, PRIMARY KEY (sums_id, bin))",
        // Added later: what each collect found, so a report can say what its last one held back.
        "CREATE TABLE IF NOT EXISTS collects (id " + id + ", finished TEXT NOT NULL, files_read " + integer +
            " NOT NULL, runs_added " + integer + " NOT NULL, runs_known " + integer + " NOT NULL, held_back " +
            integer + " NOT NULL, broken_files " + integer + " NOT NULL)",
        // Added later: the dictionaries record texts are compressed with, by the id each
        // compressed text names. Texts stored before stay plain.
        "CREATE TABLE IF NOT EXISTS text_dictionaries (dictionary_id " + integer + " PRIMARY KEY, dictionary " +
            (pg ? "BYTEA" : "BLOB") + " NOT NULL)",
    };
}

// The LEFT JOIN keeps files that have no file_records row; their read_records comes back NULL.
const char* const kFolderProgress =
    "SELECT l.path, l.read_bytes, l.read_lines, f.read_records FROM log_files l LEFT JOIN file_records f ON f.path = "
    "l.path WHERE l.folder = ?";
namespace {

// "INSERT INTO table (columns) VALUES (?, ?), (?, ?)" of `rows` rows, then `tail`.
std::string InsertValues(const char* head, int columns, int rows, const char* tail = "") {
    // For example, 2 columns and 3 rows give "head VALUES (?, ?), (?, ?), (?, ?)" followed by the
    // tail; `columns` must match the head's column list.
    std::string row = "(" + Placeholders(static_cast<std::size_t>(columns)) + ")";
    std::string text = head;
    text += " VALUES ";
    for (int i = 0; i < rows; ++i) text += (i == 0 ? "" : ", ") + row;
    return text + tail;
}

}  // namespace

std::string SaveFileProgress(int rows) {
    // Reading a file again updates its station and progress but keeps the folder it was first
    // stored under.
    return InsertValues("INSERT INTO log_files (path, folder, station, read_bytes, read_lines)", 5, rows,
                        " ON CONFLICT (path) DO UPDATE SET station = excluded.station, read_bytes = excluded.read_bytes, "
                        "read_lines = excluded.read_lines");
}

std::string SaveFileRecords(int rows) {
    return InsertValues("INSERT INTO file_records (path, read_records)", 2, rows,
                        " ON CONFLICT (path) DO UPDATE SET read_records = excluded.read_records");
}

std::string InsertRuns(int rows) {
    // With DO NOTHING, RETURNING yields only the rows actually inserted. Runs already known by
    // hash return nothing, and the caller learns which records are new and what their ids are.
    return InsertValues("INSERT INTO runs (content_hash, station, run_time, day, model, version, layout, passed, "
                        "main_cause, ic_stray_mean, ic_stray_min, ic_stray_max, source_path, source_line)",
                        14, rows, " ON CONFLICT (content_hash) DO NOTHING RETURNING id, content_hash");
}
// The run ids bound here are the ones InsertRuns returned.
std::string InsertRunTexts(int rows) { return InsertValues("INSERT INTO run_texts (run_id, record)", 2, rows); }
std::string InsertRunRecords(int rows) {
    return InsertValues("INSERT INTO run_records (run_id, record_number)", 2, rows);
}
std::string InsertRunCauses(int rows) { return InsertValues("INSERT INTO run_causes (run_id, cause, detail)", 3, rows); }
const char* const kRunText = "SELECT record FROM run_texts WHERE run_id = ?";
// The newest texts come first, by descending run id.
const char* const kLatestRunTexts = "SELECT record FROM run_texts ORDER BY run_id DESC LIMIT ?";

// The lowest dictionary id is taken.
const char* const kFirstTextDictionary =
    "SELECT dictionary FROM text_dictionaries ORDER BY dictionary_id LIMIT 1";
const char* const kTextDictionary = "SELECT dictionary FROM text_dictionaries WHERE dictionary_id = ?";
const char* const kInsertTextDictionary = "INSERT INTO text_dictionaries (dictionary_id, dictionary) VALUES (?, ?)";

// With no conflict target, a repeated (day, station, model, layout) leaves the existing group in
// place. Since DO NOTHING returns no id, kCellGroupId looks the id up in either case.
const char* const kInsertCellGroup =
    "INSERT INTO cell_groups (day, station, model, layout) VALUES (?, ?, ?, ?) ON CONFLICT DO NOTHING";
const char* const kCellGroupId = "SELECT id FROM cell_groups WHERE day = ? AND station = ? AND model = ? AND layout = ?";

std::string AddPairSums(int rows) {
    // RETURNING id yields the row's id whether it was inserted or updated, and pair_bins needs
    // that id as sums_id. For example, a stored row with runs 5 plus a batch row with runs 3 ends
    // at 8.
    return InsertValues("INSERT INTO pair_sums (day, station, model, channel_a, channel_b, pair_limit, runs, failures, "
                        "value_sum, value_squares)",
                        10, rows,
                        " ON CONFLICT (day, station, model, channel_a, channel_b, pair_limit) DO UPDATE SET runs = "
                        "pair_sums.runs + excluded.runs, failures = pair_sums.failures + excluded.failures, value_sum "
                        "= pair_sums.value_sum + excluded.value_sum, value_squares = pair_sums.value_squares + "
                        "excluded.value_squares RETURNING id");
}
std::string AddPairBins(int rows) {
    // Bin counts add up across batches in the same way as the sums.
    return InsertValues("INSERT INTO pair_bins (sums_id, bin, runs)", 3, rows,
                        " ON CONFLICT (sums_id, bin) DO UPDATE SET runs = pair_bins.runs + excluded.runs");
}

const char* const kInsertCollect =
    "INSERT INTO collects (finished, files_read, runs_added, runs_known, held_back, broken_files) VALUES (?, ?, ?, ?, "
    "?, ?)";
// The most recent collect by id.
const char* const kLastCollect =
    "SELECT finished, files_read, runs_added, runs_known, held_back, broken_files FROM collects ORDER BY id DESC LIMIT 1";

std::string AddCellStats(int rows) {
    // Cell sums add up across batches, so a group's cell totals cover every collect into it.
    return InsertValues(
        "INSERT INTO cell_stats (group_id, row_index, column_index, runs, failures, value_sum, value_squares)", 7, rows,
        " ON CONFLICT (group_id, row_index, column_index) DO UPDATE SET runs = cell_stats.runs + excluded.runs, "
        "failures = cell_stats.failures + excluded.failures, value_sum = cell_stats.value_sum + excluded.value_sum, "
        "value_squares = cell_stats.value_squares + excluded.value_squares");
}

std::string MainCauses(const std::string& where) {
    // A non-empty `where` carries its own WHERE, so the added condition joins with WHERE or with
    // AND. Only failed runs count, and runs without a main cause form a NULL group.
    return "SELECT r.main_cause, COUNT(*) FROM runs r" + where + (where.empty() ? " WHERE" : " AND") +
           " r.passed = 0 GROUP BY r.main_cause";
}

std::string CauseRuns(const std::string& where) {
    // COUNT(DISTINCT) counts a run once per cause, even when it logged several details for that
    // cause.
    return "SELECT c.cause, COUNT(DISTINCT c.run_id) FROM run_causes c JOIN runs r ON r.id = c.run_id" + where +
           " GROUP BY c.cause";
}

std::string CauseDetails(Dialect dialect, const std::string& where) {
    // Empty details are left out. Ties in count fall back to byte order of the detail, using the C
    // collation on PostgreSQL and BINARY on SQLite, so both dialects agree.
    return "SELECT c.cause, c.detail, COUNT(DISTINCT c.run_id) AS n FROM run_causes c JOIN runs r ON r.id = c.run_id" +
           where + (where.empty() ? " WHERE" : " AND") +
           " c.detail <> '' GROUP BY c.cause, c.detail ORDER BY n DESC, c.detail COLLATE " +
           (dialect == Dialect::Postgres ? "\"C\"" : "BINARY");
}

std::string CellStats(const std::string& where) {
    // The order by layout, row and column lets the reader start a new layout whenever the name
    // changes.
    return "SELECT g.layout, s.row_index, s.column_index, SUM(s.runs), SUM(s.failures), SUM(s.value_sum), "
           "SUM(s.value_squares) FROM cell_stats s JOIN cell_groups g ON g.id = s.group_id" +
           where + " GROUP BY g.layout, s.row_index, s.column_index ORDER BY g.layout, s.row_index, s.column_index";
}

std::string PairStats(const std::string& where) {
    // Totals per pair and logged limit, across every day, station and model the filter lets
    // through.
    return "SELECT p.channel_a, p.channel_b, p.pair_limit, SUM(p.runs), SUM(p.failures), SUM(p.value_sum), "
           "SUM(p.value_squares) FROM pair_sums p" +
           where + " GROUP BY p.channel_a, p.channel_b, p.pair_limit ORDER BY p.channel_a, p.channel_b, p.pair_limit";
}

std::string PairBins(const std::string& where) {
    // The three ? placeholders come after the filter's own and take channel a, channel b and the
    // limit.
    return "SELECT b.bin, SUM(b.runs) FROM pair_bins b JOIN pair_sums p ON p.id = b.sums_id" + where +
           (where.empty() ? " WHERE" : " AND") +
           " p.channel_a = ? AND p.channel_b = ? AND p.pair_limit = ? GROUP BY b.bin ORDER BY b.bin";
}

std::string RunGroups(const std::string& where) {
    // Groups on the first 13 characters of run_time. COUNT(ic_stray_mean) counts only non-null
    // values, so the mean and deviation built from the sums leave out runs without one.
    return "SELECT r.station, r.model, SUBSTR(r.run_time, 1, 13) AS hour, COUNT(*), SUM(r.passed), "
           "COUNT(r.ic_stray_mean), SUM(r.ic_stray_mean), SUM(r.ic_stray_mean * r.ic_stray_mean), MIN(r.ic_stray_mean), "
           "MAX(r.ic_stray_mean) FROM runs r" +
           where + " GROUP BY r.station, r.model, SUBSTR(r.run_time, 1, 13)";
}

std::string Names(const char* column) {
    // `column` goes in unquoted and also orders the result.
    return std::string("SELECT DISTINCT ") + column + " FROM runs ORDER BY " + column;
}

std::string Placeholders(std::size_t count) {
    // A count of 3 gives "?, ?, ?"; a count of 0 gives an empty string.
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += i == 0 ? "?" : ", ?";
    return text;
}

}  // namespace lineresults::sql
