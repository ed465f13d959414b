// The simulator daemon with many clients at once: well-behaved ones, slow ones, ones that
// send noise, hang up halfway through a frame, or push requests without ever reading the
// replies. The daemon must go on serving the well-behaved clients, stay up, and keep its
// memory bounded by what it holds per client, round after round.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "tests/daemon_load/LoadClients.h"
#include "tests/device/Programs.h"

namespace {

using namespace daemonload;

constexpr int kWellBehaved = 20, kTrickling = 5, kMalformedThenValid = 5;
constexpr int kGarbage = 10, kClosingMidMessage = 10, kNeverReading = 10;
constexpr int kClients = kWellBehaved + kTrickling + kMalformedThenValid + kGarbage + kClosingMidMessage + kNeverReading;
constexpr int kRounds = 3;
constexpr int kRequestsEach = 40;
constexpr std::size_t kPushedByNonReader = 1 << 20;
constexpr long kMiB = 1024;  // /proc reports kB

// A field of /proc/PID/status in kB ("VmRSS", "VmHWM"), or -1.
long StatusKb(int pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field + ":"))
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    return -1;
}

// Running and not a zombie.
bool Alive(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    return stat >> pidText >> name >> state && state != "Z";
}

class DaemonLoad : public testing::Test {
protected:
    void SetUp() override
    {
        // The daemon's allocator keeps freed memory aside when built with AddressSanitizer;
        // keep that small, so that what is measured is what the daemon holds.
        setenv("ASAN_OPTIONS", "quarantine_size_mb=16", 0);
        folder = std::filesystem::temp_directory_path() / ("tervex-daemon-load-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        socket = (folder / "ctlsim.sock").string();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // One round: every client connects, all start together; the failures of the clients
    // that must be served are returned.
    std::vector<std::string> Round()
    {
        std::latch start(kClients), served(kWellBehaved + kTrickling + kMalformedThenValid);
        std::vector<std::string> failures(kClients);
        std::vector<std::jthread> clients;
        auto mustServe = [&](int i, auto behaviour) {
            clients.emplace_back([&, i, behaviour] {
                std::string why;
                if (!behaviour(why))
                    failures[i] = why;
                served.count_down();
            });
        };
        int i = 0;
        for (; i < kWellBehaved; ++i)
            mustServe(i, [&](std::string& why) { return WellBehaved(socket, start, kRequestsEach, why); });
        for (; i < kWellBehaved + kTrickling; ++i)
            mustServe(i, [&](std::string& why) { return Trickling(socket, start, why); });
        for (; i < kWellBehaved + kTrickling + kMalformedThenValid; ++i)
            mustServe(i, [&](std::string& why) { return MalformedThenValid(socket, start, why); });
        for (int g = 0; g < kGarbage; ++g, ++i)
            clients.emplace_back([&, i, g] {
                std::string why;
                if (!Garbage(socket, start, static_cast<unsigned>(g), why))
                    failures[i] = why;
            });
        for (int c = 0; c < kClosingMidMessage; ++c, ++i)
            clients.emplace_back([&] { ClosesMidMessage(socket, start); });
        for (int n = 0; n < kNeverReading; ++n, ++i)
            clients.emplace_back([&] { NeverReads(socket, start, kPushedByNonReader, served); });
        clients.clear();  // joins
        std::erase(failures, std::string());
        return failures;
    }

    std::filesystem::path folder;
    std::string socket;
};

TEST_F(DaemonLoad, ServesWellBehavedClientsAmongAbusiveOnesWithBoundedMemory)
{
    devicetest::CDaemon daemon(socket, {TERVEX_CTLSIM, "serve"});
    ASSERT_TRUE(daemon.Running());
    CClientSocket first(socket);
    std::string why;
    ASSERT_TRUE(Exchange(first, StatusRequest(), why)) << why;
    const long baseline = StatusKb(daemon.Pid(), "VmRSS");

    std::vector<long> afterRound;
    for (int round = 0; round < kRounds; ++round) {
        const std::vector<std::string> failures = Round();
        EXPECT_TRUE(failures.empty()) << "round " << round + 1 << ": " << failures.size()
                                      << " clients not served, the first: " << failures.front();
        ASSERT_TRUE(Alive(daemon.Pid())) << "the daemon died in round " << round + 1;
        afterRound.push_back(StatusKb(daemon.Pid(), "VmRSS"));
    }
    const long peak = StatusKb(daemon.Pid(), "VmHWM");
    std::cout << kClients << " clients at once, " << kRounds << " rounds; daemon RSS " << baseline
              << " kB at start, " << afterRound.front() << " kB after round 1, " << afterRound.back()
              << " kB after round " << kRounds << ", peak " << peak << " kB\n";

    // What a client that does not read can make the daemon hold is bounded per client.
    EXPECT_LT(peak - baseline, 64 * kMiB);
    // Rounds after the first leave nothing behind.
    EXPECT_LT(afterRound.back() - afterRound.front(), 8 * kMiB);
    EXPECT_TRUE(Exchange(first, StatusRequest(), why)) << why;
}

}  // namespace
