// devcon.exe: the device console of the station. `remove PATTERN` takes every device
// whose path matches PATTERN ('*' and '?' wildcards, letters in any case) off the
// simulated bus; `rescan` brings removed devices back. Exit code 0 on success.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/system/CommandLine.h"

#include "simulator/Protocol.h"
#include "simulator/daemon/ControlClient.h"

namespace {

// Given to ParseCommandLine as the --help text. main returns 1 from each of the connection, call
// and reply failures below.
constexpr const char* kHelp = R"(Usage: devcon.exe remove "PATTERN"
  or:  devcon.exe rescan
  or:  devcon.exe --help | --version

The station's device console. remove takes every device whose path matches PATTERN
('*' and '?' wildcards, letters in any case) off the bus; rescan brings removed
devices back. The update tool runs it to make the system find the controller anew.

  -h, --help     show this help and exit
      --version  show the version and exit

Exit status: 0 done, 1 failed, 2 wrong usage.
)";

}  // namespace

int main(int argc, char** argv) {
    platform::ParsedArguments parsed;
    // The words after the program name are parsed. A returned code, such as for --help, --version
    // or a bad option, ends main at once; otherwise parsed.operands holds the words to dispatch
    // on.
    if (const auto code = platform::ParseCommandLine({"devcon.exe", kHelp, {}}, std::vector<std::string>(argv + 1, argv + argc),
                                                     parsed))
        return *code;
    const std::vector<std::string>& words = parsed.operands;
    sim::Request request;
    // With no words the command is empty, so it falls through to the usage error below.
    const std::string command = words.empty() ? "" : words[0];
    // remove needs exactly one non-empty pattern. Its bytes go unchanged into request.data, so
    // `remove "*ctl*"` sends the five characters of *ctl* and leaves the matching to the other
    // side.
    if (command == "remove" && words.size() == 2 && !words[1].empty()) {
        request.ordinal = static_cast<uint16_t>(sim::Control::Remove);
        request.data.assign(words[1].begin(), words[1].end());
    } else if (command == "rescan" && words.size() == 1) {
        request.ordinal = static_cast<uint16_t>(sim::Control::Rescan);
    } else {
        return platform::UsageError("devcon.exe", "remove \"PATTERN\" or rescan");
    }

    sim::CControlClient client;
    sim::Reply reply;
    std::string why;
    // Call is only reached when Connect succeeded. why then holds the message of whichever step
    // failed.
    if (!client.Connect(sim::DefaultSocketPath(), why) || !client.Call(request, reply, why)) {
        std::fprintf(stderr, "devcon.exe: %s\n", why.c_str());
        return 1;
    }
    // A zero result is a failure for either command and exits 1 with the reply's text, so a remove
    // that reports zero devices also fails.
    if (!reply.result) {
        std::fprintf(stderr, "devcon.exe: %s\n", reply.Text().c_str());
        return 1;
    }
    // For remove the non-zero result is the count of devices taken off the bus.
    if (command == "remove")
        std::printf("%lld device(s) were removed.\n", static_cast<long long>(reply.result));
    else
        std::puts("Scanning for new hardware.\nScanning completed.");
    return 0;
}
