// tervex-ctlsim's command lines as the control requests they send.
#include <gtest/gtest.h>

#include <sstream>

#include "device/OperationNames.h"
#include "simulator/Panel.h"
#include "simulator/daemon/ControlCommand.h"

namespace devicetest {
namespace {

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Every line here must be accepted. The expected argument lists show that status and panel
// requests begin with the number given as BuildControlRequest's first argument (2). A fault
// request begins instead with the operation's ordinal, and "always" adds -1.
TEST(ControlCommand, CommandLinesBecomeTheirRequests) {
    using K = sim::PanelFaultKind;
    // Builds a panel request's expected arguments: 2, the fault kind's value, then the rest.
    // "panel short 5" is sent as a Pair fault with {5, 0}, the same as "panel pair 5" with a 0
    // where the reading would go. Kinds that take only a count, or nothing, pad the second place
    // with 0.
    auto panel = [](K kind, std::vector<int64_t> rest) {
        std::vector<int64_t> args{2, static_cast<int64_t>(kind)};
        args.insert(args.end(), rest.begin(), rest.end());
        return args;
    };
    struct Case {
        const char* line;
        sim::Control control;
        std::vector<int64_t> args;
    } cases[] = {
        {"status", sim::Control::Status, {2}},
        {"fault DevRegisterMutualDoneCallback always", sim::Control::Fault,
         {device::OperationOrdinal("DevRegisterMutualDoneCallback"), -1}},
        {"panel short 5", sim::Control::PanelFault, panel(K::Pair, {5, 0})},
        {"panel pair 5 2500", sim::Control::PanelFault, panel(K::Pair, {5, 0, 2500})},
        {"panel cell 3 7", sim::Control::PanelFault, panel(K::Cell, {3, 7})},
        {"panel cell 3 7 216", sim::Control::PanelFault, panel(K::Cell, {3, 7, 216})},
        {"panel cell 3 7 -32768", sim::Control::PanelFault, panel(K::Cell, {3, 7, -32768})},
        {"panel open row 4", sim::Control::PanelFault, panel(K::OpenRow, {4, 0})},
        {"panel open column 9", sim::Control::PanelFault, panel(K::OpenColumn, {9, 0})},
        {"panel noshort", sim::Control::PanelFault, panel(K::NoShortRecords, {0, 0})},
        {"panel refuse mutual 2", sim::Control::PanelFault, panel(K::RefuseMutual, {2, 0})},
        {"panel nodone short", sim::Control::PanelFault, panel(K::NoDoneShort, {1, 0})},
        {"panel nodone mutual 3", sim::Control::PanelFault, panel(K::NoDoneMutual, {3, 0})},
        {"panel unplugmid mutual", sim::Control::PanelFault, panel(K::UnplugMidMutual, {0, 0})},
        {"panel nochannels", sim::Control::PanelFault, panel(K::NoChannels, {0, 0})},
        {"panel slow short 9000", sim::Control::PanelFault, panel(K::SlowShort, {9000, 0})},
        {"panel slow mutual 50", sim::Control::PanelFault, panel(K::SlowMutual, {50, 0})},
    };
    // On a refusal the ASSERT prints the reason, and the loop stops at that case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        sim::Request request;
        std::string why;
        ASSERT_TRUE(sim::BuildControlRequest(2, Words(c.line), request, why)) << why;
        // A request's ordinal is the numeric value of its Control enumerator, cast to 16 bits.
        EXPECT_EQ(request.ordinal, static_cast<uint16_t>(c.control));
        EXPECT_EQ(request.args, c.args);
    }
}

// Only part of each reason is checked, so the full message may carry more text around it. Numbers
// must be 1 or more, so "short -1" and "open row 0" fail alike. 32768 is one past the largest
// 16-bit reading.
TEST(ControlCommand, BadCommandLinesAreRefusedWithTheirReason) {
    struct Case {
        const char* line;
        const char* reason;
    } cases[] = {
        {"status now", "bad command line"},
        {"fault DevNoSuchThing", "no operation is named DevNoSuchThing"},
        {"panel", "no panel fault is named (nothing)"},
        {"panel sideways 3", "no panel fault is named sideways"},
        {"panel cell 3", "panel cell: expected a number of 1 or more"},
        {"panel short -1", "panel short: expected a number of 1 or more"},
        {"panel open row 0", "panel open: expected a number of 1 or more"},
        {"panel cell 3 7 32768", "panel cell: a reading is a number from -32768 to 32767"},
        {"panel pair 5", "panel pair: a reading is a number"},
        {"panel open diagonal 3", "panel open: expected row or column"},
        {"panel nodone short 0", "panel nodone: a count is a number of 1 or more"},
        {"panel unplugmid", "panel unplugmid: expected short or mutual"},
        {"panel unplugmid short 1", "panel unplugmid: too many arguments"},
        {"panel slow short", "panel slow: expected a number of 1 or more"},
        {"panel slow 50", "panel slow: expected short or mutual"},
        {"panel noshort 1", "panel noshort: too many arguments"},
        {"panel cell 3 7 216 1", "panel cell: too many arguments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        sim::Request request;
        std::string why;
        // The first argument, 0 here, does not matter for a refusal. BuildControlRequest returns
        // false and leaves its explanation in why.
        EXPECT_FALSE(sim::BuildControlRequest(0, Words(c.line), request, why));
        // A substring search, so the reason may appear anywhere in why.
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

}  // namespace
}  // namespace devicetest
