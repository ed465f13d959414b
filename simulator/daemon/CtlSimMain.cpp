// tervex-ctlsim: runs the controller simulator daemon and controls a running one.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/system/CommandLine.h"
#include "simulator/daemon/ControlClient.h"
#include "simulator/daemon/ControlCommand.h"
#include "simulator/daemon/Description.h"
#include "simulator/daemon/Server.h"

namespace {

using namespace sim;

// Both the top-level command line and the 'serve' one use this text, so both print the same help.
constexpr const char* kUsage =
    "Usage: tervex-ctlsim [--socket PATH] [--controller N] COMMAND [ARGUMENTS]\n"
    "  or:  tervex-ctlsim --help | --version\n"
    "\n"
    "Runs the controller simulator daemon the station tools are tested on, and steers a\n"
    "running one. Options take their value as --opt VALUE or --opt=VALUE.\n"
    "\n"
    "  --socket PATH      the daemon's socket (see below)\n"
    "  --controller N     the controller a command steers, counted from 0 (default 0)\n"
    "  -h, --help         show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Commands:\n"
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
    "    slow short|mutual MS        the test's results and its end come MS ms apart (1 to 60000)\n"
    "    nochannels                  the channel counts read 0\n"
    "  linklost                    send the lost-panel-link report\n"
    "  record                      show the update record the controller keeps\n"
    "\n"
    "Controllers to simulate (serve --add PAIRS, and the controller lines of --config):\n"
    "  comma-separated key=value pairs, for example\n"
    "    family=3500,model=R3503-66,version=02_T9,crc=0x7C31\n"
    "  family     3100 3400 3500 6200 3510 6210 3520 6220\n"
    "  model, version, crc   what the controller reports (crc 0..0xFFFF)\n"
    "  loader=yes            start in the boot loader\n"
    "  variant=31fc, unknownkind=yes, update=no, lockkey=TEXT\n"
    "  chips=0..16, rows=1..89, columns=1..86   companion chips and panel size\n"
    "\n"
    "Description file (serve --config FILE), one item per line, '#' starts a comment:\n"
    "  controller PAIRS   another controller, written as for --add\n"
    "  other VID:PID      another HID device (hexadecimal ids)\n"
    "  delay MS           re-enumeration delay after a reset\n"
    "\n"
    "The socket is --socket, else $CTLBRIDGE_SOCKET, else $XDG_RUNTIME_DIR/tervex-ctlsim.sock,\n"
    "else /tmp/tervex-ctlsim-<uid>.sock.\n"
    "\n"
    "Exit status: 0 done, 1 failed (the daemon cannot be reached or refused the command),\n"
    "2 wrong usage.\n";

// Only the SIGINT and SIGTERM handlers set this flag, and the server's loop reads it. Being
// atomic, it can be written from a handler without racing that loop.
std::atomic<bool> stopping{false};

// Prints the reason to stderr after the program name and returns exit status 1, which the help
// calls 'failed'.
int Fail(const std::string& why) {
    std::fprintf(stderr, "tervex-ctlsim: %s\n", why.c_str());
    return 1;
}

// Reads serve's own options, builds the bus from the gathered description and runs the server in
// the foreground until a signal stops it. The return value is the exit status.
int Serve(const std::string& socket, const std::vector<std::string>& args) {
    BusDescription description;
    std::vector<ControllerSpec> added;
    std::string why;
    bool unreadable = false;  // the --config file: a failure, not a usage error
    // Option callbacks report success with an empty string and failure with a message. This turns
    // a parser's bool, and the `why` it filled, into that form.
    const auto parsed = [&why](bool parsedWell) { return parsedWell ? std::string() : why; };
    const platform::BoundCommandLine line{
        "tervex-ctlsim serve",
        kUsage,
        {{{"delay", 0, true},
          [&](const std::string& value) {
              // Both --delay and a config file's 'delay' line write delayMs, so whichever is
              // applied last wins.
              long ms = 0;
              if (!ParseCount(value, ms)) return std::string("--delay needs milliseconds");
              description.delayMs = static_cast<uint32_t>(ms);
              return std::string();
          }},
         {{"config", 0, true},
          [&](const std::string& value) {
              // Each --config appends its controllers and other devices to those already gathered.
              // A file that cannot be read or parsed marks the failure as a failed run, not bad
              // usage.
              unreadable = !LoadDescription(value, description, why);
              return parsed(!unreadable);
          }},
         {{"add", 0, true},
          [&](const std::string& value) {
              ControllerSpec spec;
              // --add controllers are held apart and appended only after all options are read.
              // They therefore follow every config file's controllers, whatever the option order.
              const bool taken = ParseController(value, spec, why);
              if (taken) added.push_back(spec);
              return parsed(taken);
          }},
         {{"other", 0, true},
          [&](const std::string& value) {
              OtherDevice other{};
              const bool taken = ParseOther(value, other, why);
              if (taken) description.others.push_back(other);
              return parsed(taken);
          }}},
        [&](const std::string& problem) { return unreadable ? Fail(problem) : platform::UsageError("tervex-ctlsim serve", problem); }};
    std::vector<std::string> operands;
    // A returned code means reading the line must end the run, and it becomes the exit status
    // unchanged.
    if (const auto code = platform::ReadCommandLine(line, args, operands)) return *code;
    if (!operands.empty())
        return platform::UsageError(line.program, "takes options only, not '" + operands[0] + "'");
    description.controllers.insert(description.controllers.end(), added.begin(), added.end());
    // Defaults fill only what is empty, each on its own. With no controller from any source, one
    // default ControllerSpec is simulated; with no other device, one fixed other device is added.
    if (description.controllers.empty()) description.controllers.push_back(ControllerSpec{});
    if (description.others.empty()) description.others.push_back({0x046D, 0xC31C});

    // The bus gets every device before the server wraps it and starts listening.
    CSimBus bus(description.delayMs);
    for (const OtherDevice& other : description.others) bus.AddOtherDevice(other.vendorId, other.productId);
    for (const ControllerSpec& spec : description.controllers) bus.AddController(spec);
    CSimServer server(bus, socket);
    if (!server.Listen(why)) return Fail(why);
    // Handlers are installed only once Listen has succeeded; before that a signal ends the program
    // the default way. The handlers only set the flag.
    std::signal(SIGINT, [](int) { stopping = true; });
    std::signal(SIGTERM, [](int) { stopping = true; });
    // Printed once the socket is listening. The flush matters when stdout is a pipe or file, where
    // output is otherwise buffered and a caller waiting for this line would not see it.
    std::printf("tervex-ctlsim: serving %zu controller(s) on %s, re-enumeration %u ms\n",
                description.controllers.size(), socket.c_str(), description.delayMs);
    std::fflush(stdout);
    // The server gets the flag the handlers set. Once Serve returns, the program exits 0.
    server.Serve(stopping);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The socket starts at its default, and only --socket replaces it. The help lists where that
    // default comes from.
    std::string socket = DefaultSocketPath();
    int controller = 0;
    const platform::BoundCommandLine line{"tervex-ctlsim",
                                          kUsage,
                                          {{{"socket", 0, true},
                                            [&](const std::string& value) {
                                                socket = value;
                                                return std::string();
                                            }},
                                           {{"controller", 0, true},
                                            [&](const std::string& value) {
                                                long n = 0;
                                                // Controllers count from 0, so 0 is accepted.
                                                // ParseCount refuses negatives and anything not
                                                // wholly decimal.
                                                if (!ParseCount(value, n)) return std::string("--controller needs a number");
                                                controller = static_cast<int>(n);
                                                return std::string();
                                            }}},
                                          nullptr,
                                          true};
    std::vector<std::string> words;
    if (const auto code = platform::ReadCommandLine(line, std::vector<std::string>(argv + 1, argv + argc), words))
        return *code;
    if (words.empty()) return platform::UsageError("tervex-ctlsim", "a command is needed");
    // Every word after 'serve' goes to Serve, which reads it with its own option table.
    if (words[0] == "serve") return Serve(socket, std::vector<std::string>(words.begin() + 1, words.end()));

    Request request;
    std::string why;
    // Words that form no request are wrong usage, and the daemon has not been contacted yet.
    if (!BuildControlRequest(controller, words, request, why)) return platform::UsageError("tervex-ctlsim", why);
    CControlClient client;
    Reply reply;
    // Exits 1 if the daemon cannot be reached or gives no whole reply. A reply whose result is
    // false also exits 1; its text goes to stderr, or '<command> failed' if it has none.
    if (!client.Connect(socket, why) || !client.Call(request, reply, why)) return Fail(why);
    if (!reply.result) return Fail(reply.Text().empty() ? words[0] + " failed" : reply.Text());
    // The reply text is printed as it came. fputs adds no newline, so any line ending comes from
    // the daemon.
    std::fputs(reply.Text().c_str(), stdout);
    return 0;
}
