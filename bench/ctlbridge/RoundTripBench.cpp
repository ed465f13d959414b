// Cost of one firmware record download (DevIAPDownloadBlock): through the daemon's Unix
// socket, as the programs run on the station, and through the in-process simulator the
// tests use. A whole 3500 image is a few thousand such calls.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "ctlbridge/Bridge.h"
#include "ctlbridge/InProcessTransport.h"
#include "device/CtlBridge.h"
#include "simulator/Bus.h"
#include "tests/device/Programs.h"

namespace {

using namespace device;

DeviceHandle OpenController() {
    for (int attempt = 0; attempt < 200; ++attempt) {
        HidDeviceRecord record{};
        EnumerateHidDevicesEx(&record, [](void* ctx, const char* path, void*, uint32_t, uint32_t, uint16_t c, uint16_t) {
            if (c == 2) std::strncpy(static_cast<HidDeviceRecord*>(ctx)->devicePath, path, kDevicePathSize - 1);
            return 1;
        });
        if (record.devicePath[0])
            if (DeviceHandle handle = OpenHIDDevice(record)) return handle;
        usleep(5000);
    }
    return 0;
}

// Brings the controller into its boot loader with the flash erased, ready for records.
DeviceHandle ReadyForRecords() {
    DeviceHandle handle = OpenController();
    DevIAPInvalidAppInfo(handle);
    DevMCUReset(handle);
    CloseHIDDevice(handle);
    DeviceHandle loader = OpenController();
    if (!DevIAPQueryReady(loader) || !DevIAPEraseFirmware(loader)) return 0;
    return loader;
}

void DownloadRecords(benchmark::State& state, DeviceHandle loader) {
    if (!loader) {
        state.SkipWithError("the controller did not reach its boot loader");
        return;
    }
    uint8_t data[32];
    for (int i = 0; i < 32; ++i) data[i] = static_cast<uint8_t>(i * 13);
    uint8_t check = 0x55;
    for (uint8_t b : data) check = static_cast<uint8_t>(check + b);
    // The loader takes each block of its flash once, in address order, until the next erase.
    constexpr int kMainBlocks = 224 * 32;
    int block = 0;
    for (auto _ : state) {
        if (block == kMainBlocks) {
            state.PauseTiming();
            DevIAPEraseFirmware(loader);
            block = 0;
            state.ResumeTiming();
        }
        if (!DevIAPDownloadBlock(loader, static_cast<uint8_t>(block / 32), static_cast<uint8_t>(block % 32), 32, check,
                                 data))
            state.SkipWithError("record refused");
        ++block;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_RecordDownloadThroughDaemon(benchmark::State& state) {
    std::string socket = "/tmp/tervex-ctlbridge-bench-" + std::to_string(getpid()) + ".sock";
    devicetest::CDaemon daemon(socket, {TERVEX_CTLSIM, "serve", "--delay", "0"});
    if (!daemon.Running()) {
        state.SkipWithError("the daemon did not start");
        return;
    }
    ctlbridge::UseSocket(socket);
    DownloadRecords(state, ReadyForRecords());
    ctlbridge::UseTransport(nullptr);
}
BENCHMARK(BM_RecordDownloadThroughDaemon)->UseRealTime();

void BM_RecordDownloadInProcess(benchmark::State& state) {
    sim::CSimBus bus(0);
    bus.AddController({});
    ctlbridge::UseInProcessSimulator(bus);
    DownloadRecords(state, ReadyForRecords());
    ctlbridge::UseTransport(nullptr);
}
BENCHMARK(BM_RecordDownloadInProcess);

}  // namespace
