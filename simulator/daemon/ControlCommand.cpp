/*
 * Turns the words of a tervex-ctlsim command line into one control request: a Control ordinal plus
 * a list of 64-bit arguments. Single-word commands map straight to a control, and 'fault' looks up
 * its operation by name. 'panel' is read against a table of fault syntaxes, which gives the choice
 * word, the number of indexes and the tail for each fault. A bad line returns false with a message
 * in `why` and leaves the request as it was.
 */
#include "simulator/daemon/ControlCommand.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "device/OperationNames.h"
#include "simulator/Panel.h"

namespace sim {
namespace {

// Reads decimal only, with no trailing text allowed: '12' and '-3' pass, while '12x' and '' fail.
// The empty check works after strtol because the end pointer then rests on the terminator.
bool Number(const std::string& text, long& value) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0';
}

// How one panel fault is written: `panel WORD [CHOICE] INDEX... [TAIL]`.
struct PanelSyntax {
    const char* word;
    std::vector<std::pair<std::string, PanelFaultKind>> kinds;  // picked by a CHOICE word when there are two
    int indexes;                                                // numbers of 1 or more: a, then b
    enum Tail { None, Reading, OptionalReading, OptionalCount } tail = None;
};

// Built once, on first use. An entry whose only kind has an empty name takes no choice word. An
// entry with two named kinds takes the word after the fault name to pick one, as in 'refuse short
// 2'.
const std::vector<PanelSyntax>& PanelWords() {
    using K = PanelFaultKind;
    static const std::vector<PanelSyntax> words = {
        {"short", {{"", K::Pair}}, 1},
        {"pair", {{"", K::Pair}}, 1, PanelSyntax::Reading},
        {"cell", {{"", K::Cell}}, 2, PanelSyntax::OptionalReading},
        {"open", {{"row", K::OpenRow}, {"column", K::OpenColumn}}, 1},
        {"noisy", {{"", K::NoisyRow}}, 1},
        {"stray", {{"", K::StrayOutOfBand}}, 1},
        {"spread", {{"", K::StraySpread}}, 1},
        {"missing", {{"", K::MissingCells}}, 1},
        {"noshort", {{"", K::NoShortRecords}}, 0},
        {"refuse", {{"short", K::RefuseShort}, {"mutual", K::RefuseMutual}}, 1},
        {"nodone", {{"short", K::NoDoneShort}, {"mutual", K::NoDoneMutual}}, 0, PanelSyntax::OptionalCount},
        {"unplugmid", {{"short", K::UnplugMidShort}, {"mutual", K::UnplugMidMutual}}, 0},
        {"slow", {{"short", K::SlowShort}, {"mutual", K::SlowMutual}}, 1},
        {"nochannels", {{"", K::NoChannels}}, 0},
    };
    return words;
}

// args: controller, kind, a, b[, reading], as Control::PanelFault takes them.
bool PanelArguments(int controller, const std::vector<std::string>& words, std::vector<int64_t>& args,
                    std::string& why) {
    // Each fault name appears once in the table, so at most one entry matches. A bare 'panel'
    // matches none.
    const PanelSyntax* syntax = nullptr;
    for (const PanelSyntax& s : PanelWords())
        if (words.size() >= 2 && words[1] == s.word) syntax = &s;
    if (!syntax) {
        why = "no panel fault is named " + (words.size() >= 2 ? words[1] : std::string("(nothing)"));
        return false;
    }
    auto bad = [&](const std::string& reason) {
        why = "panel " + words[1] + ": " + reason;
        return false;
    };
    // Word 0 is 'panel' and word 1 the fault name, so arguments start at 2. `next` hands them out
    // in order and returns null when none are left.
    size_t at = 2;
    auto next = [&]() -> const std::string* { return at < words.size() ? &words[at++] : nullptr; };
    const PanelFaultKind* kind = &syntax->kinds[0].second;
    if (syntax->kinds.size() > 1) {
        const std::string* choice = next();
        kind = nullptr;
        for (const auto& [name, k] : syntax->kinds)
            if (choice && *choice == name) kind = &k;
        if (!kind) return bad("expected " + syntax->kinds[0].first + " or " + syntax->kinds[1].first);
    }
    // b stays 0 for syntaxes with fewer than two indexes. Worked through: 'panel cell 4 8 216'
    // gives {controller, Cell, 4, 8} here, then the tail appends 216.
    args = {controller, static_cast<int64_t>(*kind), 0, 0};
    long n = 0;
    for (int i = 0; i < syntax->indexes; ++i) {
        const std::string* index = next();
        // Indexes count from 1, as the log counts pairs, rows and columns, so 0 is refused.
        if (!index || !ParseCount(*index, n) || n < 1) return bad("expected a number of 1 or more");
        args[2 + i] = n;
    }
    const std::string* tail = next();
    switch (syntax->tail) {
    case PanelSyntax::None:
        break;
    case PanelSyntax::OptionalReading:
        // If no word is left, an optional reading adds nothing and four arguments remain.
        // Otherwise the word is checked exactly like a required reading.
        if (!tail) break;
        [[fallthrough]];
    case PanelSyntax::Reading:
        // The reading must fit a signed 16-bit value: -32768 passes, 32768 fails.
        if (!tail || !Number(*tail, n) || n < INT16_MIN || n > INT16_MAX)
            return bad("a reading is a number from -32768 to 32767");
        args.push_back(n);
        tail = nullptr;
        break;
    case PanelSyntax::OptionalCount:
        // nodone takes no index, so args[2] holds its count. The count is 1 unless a count word
        // follows.
        args[2] = 1;
        if (!tail) break;
        if (!ParseCount(*tail, n) || n < 1) return bad("a count is a number of 1 or more");
        args[2] = n;
        tail = nullptr;
        break;
    }
    // Setting `tail` to null marks a word as used. Any unused tail word fails the line here, as
    // does any word after it; for a syntax with no tail, every word after the indexes is unused.
    return tail || at < words.size() ? bad("too many arguments") : true;
}

}  // namespace

bool ParseCount(const std::string& text, long& value) { return Number(text, value) && value >= 0; }

bool BuildControlRequest(int controller, const std::vector<std::string>& words, Request& request, std::string& why) {
    auto control = [&](Control c, std::vector<int64_t> args = {}) {
        request.ordinal = static_cast<uint16_t>(c);
        request.args = std::move(args);
        return true;
    };
    if (words.empty()) {
        why = "no command";
        return false;
    }
    const std::string& command = words[0];
    long a = 0;
    // These commands take no arguments. With an extra word they fall through the checks below and
    // end as a bad command line.
    if (words.size() == 1) {
        if (command == "status") return control(Control::Status, {controller});
        if (command == "unplug") return control(Control::Unplug, {controller});
        if (command == "plug") return control(Control::Plug, {controller});
        if (command == "clear") return control(Control::Clear);
        if (command == "record") return control(Control::UpdateRecord, {controller});
        if (command == "linklost") return control(Control::LinkLost, {controller});
        if (command == "corrupt") return control(Control::Corrupt, {controller});
        // noreturn and late share one control. The second argument is 0 for never returning, or 1
        // with the delay in ms as the third.
        if (command == "noreturn") return control(Control::ReturnFault, {controller, 0, 0});
    }
    if (command == "late" && words.size() == 2 && ParseCount(words[1], a))
        return control(Control::ReturnFault, {controller, 1, a});
    if (command == "fault" && (words.size() == 2 || words.size() == 3)) {
        // An ordinal of 0 means the name is unknown. Unlike the other commands, a fault carries no
        // controller argument, and a count of -1 means 'always'.
        uint16_t ordinal = device::OperationOrdinal(words[1].c_str());
        if (!ordinal) {
            why = "no operation is named " + words[1];
            return false;
        }
        if (words.size() == 2) return control(Control::Fault, {ordinal, 1});
        if (words[2] == "always") return control(Control::Fault, {ordinal, -1});
        if (ParseCount(words[2], a) && a > 0) return control(Control::Fault, {ordinal, a});
        why = "a fault count is a number of 1 or more, or 'always'";
        return false;
    }
    if (command == "panel") {
        std::vector<int64_t> args;
        return PanelArguments(controller, words, args, why) && control(Control::PanelFault, std::move(args));
    }
    why = "bad command line";
    return false;
}

}  // namespace sim
