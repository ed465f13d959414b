// tervex-ctlsim: runs the controller simulator daemon and controls a running one.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "device/OperationNames.h"
#include "simulator/daemon/ControlClient.h"
#include "simulator/daemon/Description.h"
#include "simulator/daemon/Server.h"

namespace {

using namespace sim;

constexpr const char* kUsage =
    "usage: tervex-ctlsim [--socket PATH] [--controller N] COMMAND [ARGUMENTS]\n"
    "  serve [--delay MS] [--config FILE] [--add PAIRS]... [--other VID:PID]...\n"
    "        run the simulator in the foreground; without --config or --add one R3503-66\n"
    "        (family 3500, application mode, firmware 02_T9) and one keyboard\n"
    "  status                      one 'key: value' line per fact of the controller\n"
    "  unplug | plug               take the controller off the bus, put it back\n"
    "  fault OPERATION [COUNT|always]   the operation fails COUNT times (default 1)\n"
    "  clear                       drop every fault\n"
    "  noreturn | late MS          the next reset never returns / returns MS later\n"
    "  corrupt                     the next downloaded firmware record is damaged in transfer\n"
    "  panel short PAIR | cell ROW COLUMN | noisy ROW | stray ROW | spread ROW |\n"
    "        missing COUNT | refuse short|mutual COUNT | nochannels\n"
    "  linklost                    send the lost-panel-link report\n"
    "  record                      show the update record the controller keeps\n"
    "The socket is --socket, else $CTLBRIDGE_SOCKET, else $XDG_RUNTIME_DIR/tervex-ctlsim.sock,\n"
    "else /tmp/tervex-ctlsim-<uid>.sock.\n";

std::atomic<bool> stopping{false};

int Fail(const std::string& why, int code = 1) {
    std::fprintf(stderr, "tervex-ctlsim: %s\n", why.c_str());
    return code;
}

bool Count(const std::string& text, long& value) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && value >= 0;
}

int Serve(const std::string& socket, std::vector<std::string> args) {
    BusDescription description;
    std::vector<ControllerSpec> added;
    std::string why;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (i + 1 >= args.size()) return Fail("missing value after " + flag, 2);
        const std::string& value = args[++i];
        long ms = 0;
        if (flag == "--delay" && Count(value, ms)) {
            description.delayMs = static_cast<uint32_t>(ms);
        } else if (flag == "--config") {
            if (!LoadDescription(value, description, why)) return Fail(why);
        } else if (flag == "--add") {
            ControllerSpec spec;
            if (!ParseController(value, spec, why)) return Fail(why, 2);
            added.push_back(spec);
        } else if (flag == "--other") {
            OtherDevice other{};
            if (!ParseOther(value, other, why)) return Fail(why, 2);
            description.others.push_back(other);
        } else {
            return Fail("unknown serve option " + flag + "\n" + kUsage, 2);
        }
    }
    description.controllers.insert(description.controllers.end(), added.begin(), added.end());
    if (description.controllers.empty()) description.controllers.push_back(ControllerSpec{});
    if (description.others.empty()) description.others.push_back({0x046D, 0xC31C});

    CSimBus bus(description.delayMs);
    for (const OtherDevice& other : description.others) bus.AddOtherDevice(other.vendorId, other.productId);
    for (const ControllerSpec& spec : description.controllers) bus.AddController(spec);
    CSimServer server(bus, socket);
    if (!server.Listen(why)) return Fail(why);
    std::signal(SIGINT, [](int) { stopping = true; });
    std::signal(SIGTERM, [](int) { stopping = true; });
    std::printf("tervex-ctlsim: serving %zu controller(s) on %s, re-enumeration %u ms\n",
                description.controllers.size(), socket.c_str(), description.delayMs);
    std::fflush(stdout);
    server.Serve(stopping);
    return 0;
}

// Turns a control command into its request; false with a reason for a bad command line.
bool BuildRequest(int controller, const std::vector<std::string>& words, Request& request, std::string& why) {
    auto control = [&](Control c, std::vector<int64_t> args = {}) {
        request.ordinal = static_cast<uint16_t>(c);
        request.args = std::move(args);
        return true;
    };
    const std::string& command = words[0];
    long a = 0, b = 0;
    if (command == "status") return control(Control::Status, {controller});
    if (command == "unplug") return control(Control::Unplug, {controller});
    if (command == "plug") return control(Control::Plug, {controller});
    if (command == "clear") return control(Control::Clear);
    if (command == "record") return control(Control::UpdateRecord, {controller});
    if (command == "linklost") return control(Control::LinkLost, {controller});
    if (command == "corrupt") return control(Control::Corrupt, {controller});
    if (command == "noreturn") return control(Control::ReturnFault, {controller, 0, 0});
    if (command == "late" && words.size() == 2 && Count(words[1], a))
        return control(Control::ReturnFault, {controller, 1, a});
    if (command == "fault" && (words.size() == 2 || words.size() == 3)) {
        uint16_t ordinal = device::OperationOrdinal(words[1].c_str());
        if (!ordinal) {
            why = "no operation is named " + words[1];
            return false;
        }
        if (words.size() == 2) return control(Control::Fault, {ordinal, 1});
        if (words[2] == "always") return control(Control::Fault, {ordinal, -1});
        if (Count(words[2], a) && a > 0) return control(Control::Fault, {ordinal, a});
        why = "a fault count is a number of 1 or more, or 'always'";
        return false;
    }
    if (command == "panel" && words.size() >= 2) {
        static const std::map<std::string, std::pair<PanelFaultKind, size_t>> kinds = {
            {"short", {PanelFaultKind::ShortedPair, 1}},     {"cell", {PanelFaultKind::CellOutOfBand, 2}},
            {"noisy", {PanelFaultKind::NoisyRow, 1}},        {"stray", {PanelFaultKind::StrayOutOfBand, 1}},
            {"spread", {PanelFaultKind::StraySpread, 1}},    {"missing", {PanelFaultKind::MissingCells, 1}},
            {"nochannels", {PanelFaultKind::NoChannels, 0}},
        };
        if (words[1] == "refuse" && words.size() == 4 && Count(words[3], a) && (words[2] == "short" || words[2] == "mutual")) {
            auto kind = words[2] == "short" ? PanelFaultKind::RefuseShort : PanelFaultKind::RefuseMutual;
            return control(Control::PanelFault, {controller, static_cast<int>(kind), a, 0});
        }
        auto it = kinds.find(words[1]);
        if (it != kinds.end() && words.size() == 2 + it->second.second &&
            (it->second.second < 1 || Count(words[2], a)) && (it->second.second < 2 || Count(words[3], b)))
            return control(Control::PanelFault, {controller, static_cast<int>(it->second.first), a, b});
    }
    why = "bad command line\n" + std::string(kUsage);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    std::string socket = DefaultSocketPath();
    int controller = 0;
    while (words.size() >= 2 && (words[0] == "--socket" || words[0] == "--controller")) {
        long n = 0;
        if (words[0] == "--socket") socket = words[1];
        else if (Count(words[1], n)) controller = static_cast<int>(n);
        else return Fail("--controller needs a number", 2);
        words.erase(words.begin(), words.begin() + 2);
    }
    if (words.empty() || words[0] == "--help" || words[0] == "help") {
        std::fputs(kUsage, words.empty() ? stderr : stdout);
        return words.empty() ? 2 : 0;
    }
    if (words[0] == "serve") return Serve(socket, std::vector<std::string>(words.begin() + 1, words.end()));

    Request request;
    std::string why;
    if (!BuildRequest(controller, words, request, why)) return Fail(why, 2);
    CControlClient client;
    Reply reply;
    if (!client.Connect(socket, why) || !client.Call(request, reply, why)) return Fail(why);
    if (!reply.result) return Fail(reply.Text().empty() ? words[0] + " failed" : reply.Text());
    std::fputs(reply.Text().c_str(), stdout);
    return 0;
}
