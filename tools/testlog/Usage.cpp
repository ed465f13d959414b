// The table of tervex-testlog's commands, and the --help text made from it.
#include <algorithm>
#include <array>
#include <string>

#include "tools/lineresults/Commands.h"
#include "tools/testlog/Commands.h"

namespace testlog {
namespace {

// Column where a command's paragraph of the help starts, after its name.
constexpr std::size_t kHelpIndent = 9;

// Each entry holds a name, an alias or nullptr, an argument synopsis, a help paragraph and the
// function that runs it. Entries appear in this order in both the usage lines and the help
// paragraphs. Every help line after the first is already indented by hand to kHelpIndent columns.
// HelpText pads only the first line, so changing kHelpIndent without re-indenting these strings
// would misalign the paragraphs. The Causes block inside show's help is also indented by hand.
const std::array<Command, 6> kCommands = {{
    {"show", nullptr, "FILE",
     R"(Lists every record of FILE: model, version, the run's PASS or FAIL, Test1 with
         its failing pairs, Test2 with its out-of-range cells (*), the cells deviating
         from their row average, the rows over the deviation-sum limit, the flagged IC
         stray values and a failing IC stray spread; and for a failed run its main cause
         and every cause it shows, as summary, collect and report count them.

Causes   A failed run is judged once, the same way by every command: its causes, the
         first of them in this order its main cause, are
           device lost          Test1 passed, then the controller went during Test2
           firmware check, calibration or device lost
                                neither test reached: the log cannot tell a failed
                                firmware check or calibration from a controller lost
                                before Test1
           Test1 pair           a pair logged FAIL, named "Tx 3 - Tx 4"
           Test1 not analysed   Test1's attempt did not end or was refused
           Test2 not analysed   likewise for Test2, or its counts could not be analysed
           open row or column   a line out of range throughout, one cause (a matrix out
                                of range throughout counts its rows)
           Test2 cell           a single value out of range, not in an open line
           IC stray             a starred IC stray the spread does not explain
           spread               the IC strays too far apart, named by the row that
                                stands apart (its value may be out of its band too: the
                                log stars both alike); the other end's star is no cause
           deviation sum        a row over its limit through its own values in range;
                                a sum made by values out of range (every row an open
                                column crosses) belongs to their cause
)",
     RunShow},
    {"heatmap", "picture", R"(FILE [--record N] [--tolerance T] [--centre panel|row]
                       -o PICTURE)",
     R"(Draws record N of FILE (counted from 1; by default the last
         record with a Test2 matrix or a judged Test1 pair) as a picture: the Test2
         matrix as a heat map, or, for a record without one, the Test1 pairs in the order
         logged against their limit, the pairs logged FAIL in red with their value. A
         channel value's colour is its distance from the median of the values not
         starred: pale within twice the channel tolerance, strong beyond it, the deepest
         at three times.
         -o, --output PICTURE   picture to write (required); its extension names
                                its format (.png, .jpg, .bmp, ...); another
                                extension is refused
         --record N             record to draw
         --tolerance T          channel tolerance, 1 to 255 (default 10, as delivered)
         --centre panel|row     the panel's median (default) or each row's
)",
     RunHeatmap},
    {"summary", nullptr, "[--jobs N] FILE|DIR...",
     R"(Counts runs, Test1 and Test2 results, PASS, FAIL and the yield over every FILE
         and every TervexHWCalibration-*.csv in each DIR, overall, by station (named as
         collect names it) and by file; lists each failing record by file and number
         with its main cause and every cause it shows; and counts each cause's failed
         runs, as their main cause and in all, with the places it names most (top 8),
         as the report does. A record the tool wrote again when the controller was lost
         after its run is counted once.
         -j, --jobs N           files read at once, 1 to 1024 (default: the
                                machine's processor cores); the output is the same
)",
     RunSummary},
    {"collect", nullptr, R"([--db FILE|URL] [--station NAME]... [--wait SECONDS]
                              [--jobs N] FOLDER...)",
     R"(Reads the test logs of each station FOLDER into the results database: a SQLite
         file (default tervex-results.sqlite in the current folder) or a PostgreSQL
         server named by postgresql://[user@][host][:port][/database][?OPTIONS]. What
         the string leaves out the PostgreSQL client takes from PGHOST, PGPORT, PGUSER,
         PGDATABASE and PGPASSWORD, the password file (~/.pgpass, or PGPASSFILE) and the
         service file (~/.pg_service.conf, or PGSERVICEFILE); OPTIONS are host=/socket/
         folder, service=NAME, passfile=FILE, sslmode, sslrootcert, sslcert, sslkey,
         connect_timeout and application_name, joined by "&". A password written in the
         string (user:password@) works but is shown as **** wherever the string is.
         A folder's station is named by the --station given for it (one for every
         FOLDER, or one each in order), else by the first line of its station-name file,
         else by the folder's own name; two folders that would be one station are
         refused. Calling it again reads only what was appended since; a record already
         in the database (the same file name and text, e.g. a copied log) is not added
         again; a record cut short is held back until it is complete. A broken file is
         reported with its file and line and the others are read on. Collectors take
         turns: one that finds another writing says so and waits for it up to --wait
         SECONDS (default 600), then fails. Exit code 1 for a broken file or a database
         that cannot be opened, stays held or fails; nothing of an unfinished batch is
         kept and the next call takes up from there. Each record's text is kept
         compressed; runs --text shows it as it stands in its file.
         -j, --jobs N           files read at once, 1 to 1024 (default: the
                                machine's processor cores); the database is the
                                same
)",
     lineresults::RunCollect},
    {"report", nullptr, R"([--db FILE|URL] [--from DAY] [--to DAY] [--station NAME]...
                             [--model NAME]... [--tolerance T] -o REPORT.html)",
     R"(Writes one self-contained HTML page: the yield by day, station and model, the
         fraction failing per day as p-charts, the failure causes as a Pareto chart,
         the capability (Cpk) of each Test1 pair against its logged limit and of each
         mutual cell against the band its channel tolerance gives, heat maps of the
         mutual grid per layout (failure rate, mean and standard deviation of each
         cell) and the IC stray of each station over time, for
         the runs of the days --from to --to (YYYY-MM-DD), of the stations and models
         named (each option may be given again; any of them). A station or model with no
         run in the database is refused with the ones it holds. Yields and shares are cut
         to one decimal, never rounded up, as summary writes them. Exit code 1 when the
         page cannot be written.
         -o, --output REPORT.html   page to write (required)
         --tolerance T              channel tolerance, 1 to 255 (default 10, as
                                    delivered): the mutual cells pass within 4 T to
                                    255 - 4 T (at most 116 and at least 140)
)",
     lineresults::RunReport},
    {"runs", nullptr, R"([--db FILE|URL] [--from DAY] [--to DAY] [--station NAME]...
                           [--model NAME]... [--cause NAME] [--detail TEXT]
                           [--csv|--text])",
     R"(Lists the failed runs of the results database the report counts, newest
         first, one a line: the time of the run, its station, its log file, the
         record's number in the file (as show counts them; "?" for a run collected by
         a version that did not keep it) and its first line, and every cause it shows.
         The report's lists of runs behind its counts show the newest of these.
         --from, --to, --station, --model   choose runs as report does
         --cause NAME    only runs showing this cause (named as under Causes)
         --detail TEXT   only runs with a finding at this place ("Tx 3 - Tx 4",
                         "Rx[03] Tx[07]"), as the report names it
         --csv           CSV with a heading line instead of text
         --text          each run's record after its line, byte for byte as it
                         stands in its log file
)",
     lineresults::RunRuns},
}};

// Sits between the usage lines and the command paragraphs. Its trailing blank line separates it
// from the first paragraph.
constexpr const char* kAbout = R"(Reads the CSV test logs TervexHWCalibration appends a record to at the end of every
run (TervexHWCalibration-YYYYMMDD-hhmmss.csv; lines may end with CR LF or LF).

)";

// Appended after every command paragraph. It states the exit codes and option syntax shared by all
// commands, so a command's own help covers only its arguments.
constexpr const char* kClosing = R"(Exit code 0 when every file reads; 1 when a file cannot be read or is not a test log
(the file, line and column go to standard error; show and summary still use the
records before that line, heatmap draws nothing) or when heatmap has no record to
draw; 2 for a usage error. A record cut short at the end of a file (a power loss
while the log was written) is noted on standard error and left out; the exit code
stays 0.

Options take their value as --opt VALUE or --opt=VALUE.
  -h, --help       show this help and exit
      --version    show the version and exit
)";

}  // namespace

// A linear search that matches either a command's name or its alias; "picture", for example, finds
// the heatmap entry. An unknown name yields nullptr.
const Command* FindCommand(std::string_view name) {
    const auto found = std::find_if(kCommands.begin(), kCommands.end(), [&](const Command& command) {
        // The alias is tested for null before the comparison, because building a string_view from
        // a null char pointer is undefined; a command without an alias only matches its name.
        return name == command.name || (command.alias && name == command.alias);
    });
    // Returns a pointer into the static table, so it stays valid for the whole run of the program.
    return found == kCommands.end() ? nullptr : &*found;
}

// Builds the help in two passes over the table. The first pass writes one usage line per command,
// and the second writes one paragraph per command. Between them come the lines for the program's
// own options and kAbout; kClosing ends the text.
std::string HelpText() {
    std::string text;
    // The first command gets "Usage: " and each later one "  or:  ". Both prefixes are 7
    // characters wide, so the program names line up. An alias is joined to its name with "|", as
    // in "heatmap|picture".
    for (const Command& command : kCommands)
        text += std::string(text.empty() ? "Usage: " : "  or:  ") + "tervex-testlog " + command.name +
                (command.alias ? std::string("|") + command.alias : "") + " " + command.arguments + "\n";
    // Appended after the loop, so this is always an "or" line and never the first usage line.
    text += "  or:  tervex-testlog --help | --version\n\n";
    text += kAbout;
    for (const Command& command : kCommands) {
        std::string name = command.name;
        // Pads the name to 9 columns, so the paragraph's first line starts where its hand-indented
        // lines do. "show" gets 5 spaces and "summary" gets 2. A name of 9 or more characters gets
        // one space instead, because of the size + 1 bound.
        name.resize(std::max(kHelpIndent, name.size() + 1), ' ');
        // Any alias note is inserted after the padding, so the first line of heatmap's paragraph
        // starts further right than its other lines. Each help string already ends in a newline,
        // and the added "\n" leaves a blank line between paragraphs.
        text += name + (command.alias ? std::string("(or ") + command.alias + ") " : "") + command.help + "\n";
    }
    return text + kClosing;
}

}  // namespace testlog
