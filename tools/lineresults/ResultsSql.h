#pragma once
// Every statement the line results run, schema and queries alike, for both databases.
// Values always travel as bound parameters ("?"), never inside the text.
#include <string>
#include <vector>

namespace lineresults {

enum class Dialect { Sqlite, Postgres };

namespace sql {

// The statements that create the tables and indexes, each safe to run again.
std::vector<std::string> Schema(Dialect dialect);

// log_files: how far each file has been read.
extern const char* const kFolderProgress;    // folder -> path, read_bytes, read_lines, read_records of its files
// The upserts of `rows` rows, each file once.
std::string SaveFileProgress(int rows);  // path, folder, station, read_bytes, read_lines
std::string SaveFileRecords(int rows);   // path, read_records

// runs: one row per distinct record. The INSERT of `rows` rows returns the id and hash of
// each that is new, and nothing for one whose record is already there.
std::string InsertRuns(int rows);       // the columns of runs from content_hash to source_line
std::string InsertRunTexts(int rows);   // run_id, record
std::string InsertRunRecords(int rows);  // run_id, record_number
std::string InsertRunCauses(int rows);  // run_id, cause, detail
extern const char* const kRunText;         // run_id -> record
extern const char* const kLatestRunTexts;  // how many -> record, the latest runs first

// text_dictionaries: the dictionaries record texts are compressed with (RecordText.h).
extern const char* const kFirstTextDictionary;   // -> dictionary, the one a collect packs with
extern const char* const kTextDictionary;        // dictionary_id -> dictionary
extern const char* const kInsertTextDictionary;  // dictionary_id, dictionary

// cell_groups and cell_stats: the running sums of each cell per day, station, model and layout.
extern const char* const kInsertCellGroup;  // day, station, model, layout
extern const char* const kCellGroupId;      // day, station, model, layout -> id
// INSERT of `rows` rows of (group_id, row_index, column_index, runs, failures, value_sum,
// value_squares) that adds to the sums already there.
std::string AddCellStats(int rows);

// pair_sums and pair_bins: each Test1 pair's sums per day, station, model and logged limit.
// The upsert of `rows` rows of day, station, model, channel_a, channel_b, pair_limit, runs,
// failures, value_sum, value_squares, added to the sums already there; returns each row's id.
std::string AddPairSums(int rows);
std::string AddPairBins(int rows);  // sums_id, bin, runs, added to the count already there

// collects: one row per collect that finished.
extern const char* const kInsertCollect;  // finished, files_read, runs_added, runs_known, held_back, broken_files
extern const char* const kLastCollect;    // the same columns of the newest

// The report's queries. `where` is the text of RunFilter's condition on a table aliased
// r (runs) or g (cell groups), each with day, station and model columns.
std::string MainCauses(const std::string& where);                   // cause, runs
std::string CauseRuns(const std::string& where);                    // cause, runs showing it
// cause, detail, runs; most runs first, equal counts in the byte order of their details
std::string CauseDetails(Dialect dialect, const std::string& where);
std::string CellStats(const std::string& where);  // layout, row, column, runs, failures, sum, squares
// channel_a, channel_b, limit, runs, failures, sum, squares on a table aliased p
std::string PairStats(const std::string& where);
// bin, runs of one pair and limit, bound after the condition's values
std::string PairBins(const std::string& where);
// station, model, hour ("YYYY-MM-DD hh"), runs, passed, runs with an IC stray, the sum, sum of
// squares, lowest and highest of their mean IC stray
std::string RunGroups(const std::string& where);
std::string Names(const char* column);                 // every station or model of the runs
std::string Placeholders(std::size_t count);           // "?, ?, ?"

}  // namespace sql
}  // namespace lineresults
