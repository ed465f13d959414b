// devcon.exe: the device console of the station. `remove PATTERN` takes every device
// whose path matches PATTERN ('*' and '?' wildcards, letters in any case) off the
// simulated bus; `rescan` brings removed devices back. Exit code 0 on success.
#include <cstdio>
#include <string>

#include "simulator/Protocol.h"
#include "simulator/daemon/ControlClient.h"

namespace {

int Usage() {
    std::fputs("usage: devcon.exe remove \"PATTERN\" | rescan\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    sim::Request request;
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "remove" && argc == 3 && argv[2][0]) {
        request.ordinal = static_cast<uint16_t>(sim::Control::Remove);
        std::string pattern = argv[2];
        request.data.assign(pattern.begin(), pattern.end());
    } else if (command == "rescan" && argc == 2) {
        request.ordinal = static_cast<uint16_t>(sim::Control::Rescan);
    } else {
        return Usage();
    }

    sim::CControlClient client;
    sim::Reply reply;
    std::string why;
    if (!client.Connect(sim::DefaultSocketPath(), why) || !client.Call(request, reply, why)) {
        std::fprintf(stderr, "devcon.exe: %s\n", why.c_str());
        return 1;
    }
    if (!reply.result) {
        std::fprintf(stderr, "devcon.exe: %s\n", reply.Text().c_str());
        return 1;
    }
    if (command == "remove")
        std::printf("%lld device(s) were removed.\n", static_cast<long long>(reply.result));
    else
        std::puts("Scanning for new hardware.\nScanning completed.");
    return 0;
}
