// tervex-ctlsim: runs the controller simulator daemon and controls a running one.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "simulator/daemon/ControlClient.h"
#include "simulator/daemon/ControlCommand.h"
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
    "  panel FAULT                 give the panel tests a fault until 'clear' and print what it set;\n"
    "                              pairs, rows and columns count from 1 as the CSV log counts them,\n"
    "                              and a number outside the panel is refused with the panel's size:\n"
    "    short PAIR                  pair PAIR (Tx,PAIR,Tx,PAIR+1 in the log) is shorted (reads 180)\n"
    "    pair PAIR VALUE             that pair reads VALUE\n"
    "    cell ROW COLUMN [VALUE]     that mutual cell reads VALUE (default 250, above the band)\n"
    "    open row|column INDEX       an open line: its mutual values read 10\n"
    "    noisy ROW                   the row's mutual values swing 30 either side\n"
    "    stray ROW | spread ROW      the row's IC stray leaves its band / stands apart\n"
    "    missing COUNT               the mutual test leaves out its first COUNT results\n"
    "    noshort                     the short test reports no records\n"
    "    refuse short|mutual COUNT   the next COUNT starts of the test are refused\n"
    "    nodone short|mutual [COUNT] the next COUNT tests (default 1) never send their done event\n"
    "    unplugmid short|mutual      the next test unplugs the controller halfway through its records\n"
    "    nochannels                  the channel counts read 0\n"
    "  linklost                    send the lost-panel-link report\n"
    "  record                      show the update record the controller keeps\n"
    "The socket is --socket, else $CTLBRIDGE_SOCKET, else $XDG_RUNTIME_DIR/tervex-ctlsim.sock,\n"
    "else /tmp/tervex-ctlsim-<uid>.sock.\n";

std::atomic<bool> stopping{false};

int Fail(const std::string& why, int code = 1) {
    std::fprintf(stderr, "tervex-ctlsim: %s\n", why.c_str());
    return code;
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
        if (flag == "--delay" && ParseCount(value, ms)) {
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

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    std::string socket = DefaultSocketPath();
    int controller = 0;
    while (words.size() >= 2 && (words[0] == "--socket" || words[0] == "--controller")) {
        long n = 0;
        if (words[0] == "--socket") socket = words[1];
        else if (ParseCount(words[1], n)) controller = static_cast<int>(n);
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
    if (!BuildControlRequest(controller, words, request, why)) return Fail(why + "\n" + kUsage, 2);
    CControlClient client;
    Reply reply;
    if (!client.Connect(socket, why) || !client.Call(request, reply, why)) return Fail(why);
    if (!reply.result) return Fail(reply.Text().empty() ? words[0] + " failed" : reply.Text());
    std::fputs(reply.Text().c_str(), stdout);
    return 0;
}
