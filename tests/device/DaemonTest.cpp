// The daemon with real client processes: the library over the socket, two programs in
// turn while the test keeps its own connection, and the device console.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "ctlbridge/Bridge.h"
#include "device/Reports.h"
#include "platform/DebugOutput.h"
#include "tests/device/LibraryFixture.h"
#include "tests/device/Programs.h"

namespace devicetest {
namespace {

using namespace device;

// Starts a separate daemon process for each test, on a socket named after this process's ID so
// that concurrent runs stay apart. socket is declared before daemon, so it is initialised first,
// as the daemon's constructor needs.
class DaemonTest : public ::testing::Test {
protected:
    DaemonTest()
        : socket("/tmp/tervex-device-test-" + std::to_string(getpid()) + ".sock"),
          daemon(std::make_unique<CDaemon>(socket, std::vector<std::string>{TERVEX_CTLSIM, "serve", "--delay", "200"})) {
        ctlbridge::UseSocket(socket);
    }
    // Detaches the library before the members are destroyed, which also ends the daemon.
    ~DaemonTest() override { ctlbridge::UseTransport(nullptr); }

    // These helpers run the real program binaries, each pointed at this test's socket.
    RunResult Probe(const std::string& what) { return RunProgram({TERVEX_PROBE, what}, socket); }
    RunResult Devcon(std::vector<std::string> args) {
        args.insert(args.begin(), TERVEX_DEVCON);
        return RunProgram(args, socket);
    }
    RunResult Ctlsim(std::vector<std::string> args) {
        args.insert(args.begin(), TERVEX_CTLSIM);
        return RunProgram(args, socket);
    }
    std::string Status() { return RunProgram({TERVEX_CTLSIM, "status"}, socket).output; }

    // Keeps the last path the enumeration offered under product 0x0E01. It returns 0 without
    // opening anything when none came.
    DeviceHandle Open() {
        HidDeviceRecord record{};
        EnumerateHidDevicesByID(0x3A7D, 0x0E01, &record, [](void* ctx, const char* path, void*, uint32_t, uint32_t) {
            std::strncpy(static_cast<HidDeviceRecord*>(ctx)->devicePath, path, kDevicePathSize - 1);
            return 1;
        });
        return record.devicePath[0] ? OpenHIDDevice(record) : 0;
    }

    std::string socket;
    std::unique_ptr<CDaemon> daemon;
};

// The update probe's output is checked in full except its last five characters, which follow the
// 0x. The identity probe, run next as a separate process, must print the same text, which shows
// that the daemon kept the state the first program left.
TEST_F(DaemonTest, ProgramsInTurnWhileTheFirstClientStaysConnected) {
    ASSERT_TRUE(daemon->Running());
    DeviceHandle handle = Open();
    ASSERT_NE(handle, 0u);
    ASSERT_EQ(CloseHIDDevice(handle), 1);  // as the calibration tool does before it starts the update tool

    RunResult update = Probe("update");
    EXPECT_EQ(update.exitCode, 0) << update.output;
    EXPECT_EQ(update.output, "R3503-66 03_T1 0x" + update.output.substr(update.output.size() - 5));
    RunResult identity = Probe("identity");
    EXPECT_EQ(identity.exitCode, 0) << identity.output;
    EXPECT_EQ(identity.output, update.output) << "the second program sees what the first one left";

    handle = Open();
    ASSERT_NE(handle, 0u);
    char version[kNameBufferSize] = {};
    EXPECT_EQ(GetDevVersionName(handle, version), 1);
    EXPECT_STREQ(version, "03_T1");
    EXPECT_NE(Status().find("version: 03_T1\n"), std::string::npos);
}

// Without "always" the fault fails DevIAPQuerySupport once, and the next call succeeds. After
// unplug the handle already open fails and the status reports the controller absent. After plug, a
// fresh Open finds it again.
TEST_F(DaemonTest, ControlCommandsReachTheControllerTheLibraryTalksTo) {
    DeviceHandle handle = Open();
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(RunProgram({TERVEX_CTLSIM, "fault", "DevIAPEraseFirmware", "always"}, socket).exitCode, 0);
    EXPECT_EQ(RunProgram({TERVEX_CTLSIM, "fault", "DevIAPQuerySupport"}, socket).exitCode, 0);
    EXPECT_EQ(DevIAPQuerySupport(handle), 0);
    EXPECT_EQ(DevIAPQuerySupport(handle), 1);

    RunResult bad = RunProgram({TERVEX_CTLSIM, "fault", "DevNoSuchThing"}, socket);
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.output.find("no operation is named DevNoSuchThing"), std::string::npos);

    EXPECT_EQ(RunProgram({TERVEX_CTLSIM, "unplug"}, socket).exitCode, 0);
    EXPECT_EQ(DevIAPQuerySupport(handle), 0);
    EXPECT_NE(Status().find("present: no\n"), std::string::npos);
    EXPECT_EQ(RunProgram({TERVEX_CTLSIM, "plug"}, socket).exitCode, 0);
    EXPECT_NE(Open(), 0u);
}

// What the mutual and short tests deliver, seen from the library's thread.
struct Seen {
    std::atomic<int> cell{0};  // the reading of row 3, column 7
    // Atomic because the callbacks run on the library's thread while the test reads the counts.
    std::atomic<int> shortRecords{0}, shortDone{0}, mutualDone{0};
};

// Produces one callback for each counter member. It increments that counter in the Seen passed as
// context.
template <std::atomic<int> Seen::*counter>
void Tally(void* context, void*, const uint8_t*) {
    ++(static_cast<Seen*>(context)->*counter);
}

// KeepLastCollection keeps the last collection offered, which must be the controller's col03
// because the daemon adds its keyboard first. Faults set through tervex-ctlsim then shape the
// tests on that handle.
TEST_F(DaemonTest, PanelCommandsShapeTheTestsOfTheControllerItOffersLast) {
    platform::headless::CHeadlessBackend backend;
    CRecordingWindow window;
    HidDeviceRecord record{};
    ASSERT_EQ(EnumerateHidDevices(&record, KeepLastCollection), 1);
    EXPECT_NE(std::string(record.devicePath).find("vid_3a7d&pid_0e01&col03"), std::string::npos)
        << "the daemon adds its keyboard before the controller";
    DeviceHandle handle = OpenHIDDevice(record);
    ASSERT_NE(handle, 0u);
    Seen seen;
    DevRegisterMutualCallback(handle, &seen, [](void* context, void*, const uint8_t* r) {
        // Callback indices count from 0, so the panel's row 4, column 8 arrives with 7 as the
        // first index and 3 as the second.
        if (r[kResultFirstIndexOffset] != 7 || r[kResultSecondIndexOffset] != 3) return;
        static_cast<Seen*>(context)->cell = static_cast<int16_t>(r[kResultValueOffset] | r[kResultValueOffset + 1] << 8);
    });
    DevRegisterMutualDoneCallback(handle, &seen, Tally<&Seen::mutualDone>);
    DevRegisterShortCallback(handle, &seen, Tally<&Seen::shortRecords>);
    DevRegisterShortDoneCallback(handle, &seen, Tally<&Seen::shortDone>);

    // Rows and columns count from 1, as the CSV log labels them: row 04, column 08.
    RunResult cell = Ctlsim({"panel", "cell", "4", "8", "216"});
    EXPECT_EQ(cell.exitCode, 0);
    EXPECT_EQ(cell.output, "cell Rx[04] Tx[08] reads 216\n");
    EXPECT_EQ(Ctlsim({"panel", "unplugmid", "short"}).output,
              "the next short test unplugs the controller halfway through its records\n");
    EXPECT_NE(Status().find("panelfaults: cell=4:8:216 unplugmid-short\n"), std::string::npos) << Status();
    // What cannot show in a test is refused with the panel's size, and nothing is set.
    const std::pair<std::vector<std::string>, std::string> outside[] = {
        {{"panel", "short", "999"}, "pair 999 is outside the panel: the panel has 64 columns and 36 rows, pairs 1 to 99"},
        {{"panel", "cell", "40", "7"}, "row 40 is outside the panel: the panel has 64 columns and 36 rows, rows 1 to 36"},
        {{"panel", "open", "column", "65"}, "column 65 is outside the panel: the panel has 64 columns and 36 rows, columns 1 to 64"},
    };
    for (const auto& [words, message] : outside) {
        RunResult refused = Ctlsim(words);
        EXPECT_EQ(refused.exitCode, 1) << message;
        EXPECT_NE(refused.output.find(message), std::string::npos) << refused.output;
    }
    EXPECT_NE(Status().find("panelfaults: cell=4:8:216 unplugmid-short\n"), std::string::npos) << Status();
    RunResult bad = Ctlsim({"panel", "cell", "3", "7", "99999"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("a reading is a number from -32768 to 32767"), std::string::npos) << bad.output;

    // WaitForCallbacks lets the library thread deliver every result before the counts are read.
    ASSERT_EQ(DevStartMutualTest(handle, 1, 0, 0), 1);
    ctlbridge::WaitForCallbacks();
    EXPECT_EQ(seen.cell, 216);
    EXPECT_EQ(seen.mutualDone, 1);

    // The test's records and the removal arrive before the reply to the start.
    uintptr_t registration = platform::RegisterHandleNotice(&window, handle);
    ASSERT_EQ(DevStartShortTest(handle, 1, 2500, 2500, 0, 0), 1);
    ctlbridge::WaitForCallbacks();
    backend.Drain();
    EXPECT_EQ(seen.shortRecords, 99 / 2);
    EXPECT_EQ(seen.shortDone, 0);
    ASSERT_EQ(window.received.size(), 1u);
    EXPECT_EQ(window.received[0].notice.handle, handle);
    EXPECT_NE(Status().find("plugged: no\n"), std::string::npos);
    EXPECT_EQ(DevIAPQuerySupport(handle), 0);
    platform::UnregisterHandleNotice(registration);
    EXPECT_EQ(Ctlsim({"plug"}).exitCode, 0);
    EXPECT_NE(Open(), 0u);
}

// A slow test over the socket: the daemon sends each result at its time, not all at once.
TEST_F(DaemonTest, SlowPanelTestSendsItsResultsOverTime) {
    DeviceHandle handle = Open();
    ASSERT_NE(handle, 0u);
    Seen seen;
    DevRegisterShortCallback(handle, &seen, Tally<&Seen::shortRecords>);
    DevRegisterShortDoneCallback(handle, &seen, Tally<&Seen::shortDone>);
    EXPECT_EQ(Ctlsim({"panel", "slow", "short", "10"}).output, "the short test's results and its end come 10 ms apart\n");
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(DevStartShortTest(handle, 1, 2500, 2500, 0, 0), 1);
    for (int i = 0; i < 2000 && seen.shortDone == 0; ++i) usleep(5000);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(seen.shortDone, 1);
    EXPECT_EQ(seen.shortRecords, 99);
    EXPECT_GE(took, std::chrono::milliseconds(100 * 10)) << "99 results and the end, each 10 ms after the last";
}

// The removal must reach the window registered for the open handle. A second remove then matches
// nothing and fails. A rescan brings the controller back, and running devcon with no arguments
// exits with 2.
TEST_F(DaemonTest, DeviceConsoleRemovesAndRescansTheController) {
    platform::headless::CHeadlessBackend backend;
    CRecordingWindow window;
    DeviceHandle handle = Open();
    ASSERT_NE(handle, 0u);
    uintptr_t registration = platform::RegisterHandleNotice(&window, handle);

    RunResult removed = Devcon({"remove", "*VID_3A7D*"});
    EXPECT_EQ(removed.exitCode, 0) << removed.output;
    EXPECT_NE(Status().find("present: no\n"), std::string::npos);
    // The removal event travels over the socket; wait for it on the library thread.
    for (int i = 0; i < 1000 && window.received.empty(); ++i) {
        ctlbridge::WaitForCallbacks();
        backend.Drain();
        if (window.received.empty()) usleep(5000);
    }
    ASSERT_EQ(window.received.size(), 1u);
    EXPECT_EQ(window.received[0].notice.handle, handle);
    EXPECT_EQ(window.received[0].notice.registration, registration);

    RunResult nothing = Devcon({"remove", "*VID_3A7D*"});
    EXPECT_NE(nothing.exitCode, 0);
    EXPECT_NE(nothing.output.find("no device matches"), std::string::npos);
    EXPECT_EQ(Devcon({"rescan"}).exitCode, 0);
    EXPECT_NE(Status().find("present: yes\n"), std::string::npos);
    EXPECT_EQ(Devcon({}).exitCode, 2);
    platform::UnregisterHandleNotice(registration);
}

// Ending the daemon makes the open handle fail and leaves nothing to find. A new daemon on the
// same socket is found again, and a handle to it works. WaitForCallbacks lets the library thread
// finish before the log sink is cleared and searched.
TEST_F(DaemonTest, ADaemonThatGoesAwayTakesTheHandlesWithItAndANewOneIsFound) {
    std::string log;
    platform::SetDebugSink([&log](std::string_view line) { log += line; });
    DeviceHandle handle = Open();
    ASSERT_NE(handle, 0u);
    daemon.reset();
    EXPECT_EQ(DevIAPQuerySupport(handle), 0);
    EXPECT_EQ(Open(), 0u);
    daemon = std::make_unique<CDaemon>(socket, std::vector<std::string>{TERVEX_CTLSIM, "serve"});
    ASSERT_TRUE(daemon->Running());
    DeviceHandle again = Open();
    EXPECT_NE(again, 0u);
    EXPECT_EQ(DevIAPQuerySupport(again), 1);
    ctlbridge::WaitForCallbacks();
    platform::SetDebugSink({});
    EXPECT_NE(log.find("connection to the controller simulator at " + socket + " ended"), std::string::npos) << log;
}

// Sockets in folders of any depth, blanks included: the daemon listens at the path given
// and the library, the control command and the device console reach it there.
TEST(DaemonAtAnyPath, ServesTheLibraryAndTheProgramsWhereverItsSocketLies) {
    const std::string top = "/tmp/tervex-device-test-" + std::to_string(getpid()) + "-paths";
    // The deep folder name contains blanks and 140 repeated characters, so it is longer than the
    // 108 bytes a Linux socket address holds. Only the file name is limited, as the refused
    // 100-character name in the next test shows.
    const std::string deep = top + "/a station folder " + std::string(140, 'd') + "/and one more";
    std::filesystem::create_directories(deep);
    for (const std::string& socket : {top + "/ctlsim.sock", deep + "/ctlsim.sock", deep + "/" + std::string(60, 'n')}) {
        SCOPED_TRACE(socket);
        CDaemon daemon(socket, {TERVEX_CTLSIM, "serve"});
        ASSERT_TRUE(daemon.Running());
        struct stat file {};
        // A socket file must exist at exactly the path given.
        EXPECT_TRUE(::stat(socket.c_str(), &file) == 0 && S_ISSOCK(file.st_mode));
        EXPECT_NE(RunProgram({TERVEX_CTLSIM, "status"}, socket).output.find("present: yes\n"), std::string::npos);
        EXPECT_EQ(RunProgram({TERVEX_DEVCON, "rescan"}, socket).exitCode, 0);
        // The library enumerates through this socket and counts the devices offered. It is
        // detached again before the daemon ends at the close of this iteration.
        ctlbridge::UseSocket(socket);
        int found = 0;
        EnumerateHidDevicesByID(0x3A7D, 0x0E01, &found, [](void* ctx, const char*, void*, uint32_t, uint32_t) {
            ++*static_cast<int*>(ctx);
            return 1;
        });
        ctlbridge::UseTransport(nullptr);
        EXPECT_GT(found, 0);
    }
    std::filesystem::remove_all(top);
}

// A path the daemon cannot listen at is refused with the reason, and a file that lies
// there is kept.
TEST(DaemonAtAnyPath, RefusesAPathItCannotUseAndKeepsWhatLiesThere) {
    // The four cases are an existing regular file, a 100-character file name, a path ending in a
    // slash and a folder that does not exist. Each run must exit with 1 and print its reason.
    const std::string top = "/tmp/tervex-device-test-" + std::to_string(getpid()) + "-refused";
    const std::string deep = top + "/" + std::string(120, 'd');
    std::filesystem::create_directories(deep);
    std::ofstream(top + "/notes.txt") << "kept";
    struct Case {
        std::string socket, reason;
    };
    for (const Case& c : {Case{top + "/notes.txt", "cannot listen on " + top + "/notes.txt: Address already in use"},
                          Case{deep + "/" + std::string(100, 'n'), "its file name is too long for a socket"},
                          Case{top + "/", "it names no file"},
                          Case{deep + "/missing/ctlsim.sock", "No such file or directory"}}) {
        SCOPED_TRACE(c.socket);
        // A daemon that serves where it should have refused is ended (124) after 10 s.
        RunResult serve = RunProgram({"/usr/bin/timeout", "10", TERVEX_CTLSIM, "--socket", c.socket, "serve"}, c.socket);
        EXPECT_EQ(serve.exitCode, 1);
        EXPECT_NE(serve.output.find(c.reason), std::string::npos) << serve.output;
    }
    // The regular file that occupied the first path still holds its text.
    std::ifstream kept(top + "/notes.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
    std::filesystem::remove_all(top);
}

// With nothing at the socket, both opens fail and enumeration returns 0 without calling back once.
// The log holds exactly one line even though several attempts were made.
TEST(LibraryWithoutDaemon, OperationsAndEnumerationFailAndTheReasonIsLogged) {
    std::string log;
    platform::SetDebugSink([&log](std::string_view line) { log += line; });
    ctlbridge::UseSocket("/tmp/tervex-device-test-nobody.sock");
    HidDeviceRecord record{};
    std::strcpy(record.devicePath, "\\\\?\\hid#vid_3a7d&pid_0e01&col02#x");
    EXPECT_EQ(OpenHIDDevice(record), 0u);
    EXPECT_EQ(OpenHIDDevice(record), 0u);
    int offered = 0;
    EXPECT_EQ(EnumerateHidDevicesEx(&offered,
                                    [](void* ctx, const char*, void*, uint32_t, uint32_t, uint16_t, uint16_t) {
                                        ++*static_cast<int*>(ctx);
                                        return 1;
                                    }),
              0);
    EXPECT_EQ(offered, 0) << "the failure's reason text is no device list";
    ctlbridge::UseTransport(nullptr);
    platform::SetDebugSink({});
    EXPECT_EQ(log, "CtlBridge: no controller simulator at /tmp/tervex-device-test-nobody.sock (No such file or directory); "
                   "is 'tervex-ctlsim serve' running?\r\n")
        << "said once, not at every poll";
}

TEST(DeviceConsole, WithoutADaemonFailsWithAMessage) {
    // The device console reaches no daemon here, exits with 1 and names the socket it tried.
    RunResult result = RunProgram({TERVEX_DEVCON, "rescan"}, "/tmp/tervex-device-test-nobody.sock");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("no controller simulator at /tmp/tervex-device-test-nobody.sock"), std::string::npos);
}

}  // namespace
}  // namespace devicetest
