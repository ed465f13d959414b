// The block download of the largest image the tool takes (7168 main records and full
// extension sections), through the update page, the device library and the in-process
// simulator, over a link where every transfer takes 1 ms, as a full-speed USB HID
// interrupt endpoint does. The download should stay within 5% of that link-bound time;
// the ratio is printed as the counter "link_ratio".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>

#include "ctlbridge/Bridge.h"
#include "ctlbridge/InProcessTransport.h"
#include "platform/Clock.h"
#include "platform/headless/Headless.h"
#include "platform/system/ProgramPath.h"
#include "simulator/Bus.h"
#include "tools/image/ImageWriter.h"
#include "update/image/ImageReader.h"
#include "update/engine/UpdateSteps.h"
#include "update/page/UpdatePage.h"

namespace {

using Clock = std::chrono::steady_clock;

// Every call occupies the link for one transfer time, spent on the process clock (the
// headless backend's virtual clock): the link's time is exact and the page's, the
// library's and the simulator's own time is what the wall clock measures.
class CPacedTransport : public ctlbridge::ITransport {
public:
    CPacedTransport(sim::CSimBus& bus, std::chrono::microseconds transferTime)
        : inner(bus), transferTime(transferTime) {}
    void SetHandlers(EventHandler onEvent, LossHandler onLoss) override {
        inner.SetHandlers(std::move(onEvent), std::move(onLoss));
    }
    bool Call(const sim::Request& request, sim::Reply& reply) override {
        const bool ok = inner.Call(request, reply);
        platform::Clock().SleepMs(static_cast<uint32_t>(transferTime.count() / 1000));
        ++calls;
        return ok;
    }
    std::atomic<int64_t> calls{0};

private:
    ctlbridge::CInProcessTransport inner;
    std::chrono::microseconds transferTime;
};

std::string WriteLargestImage(const std::string& folder) {
    image::BlockImagePlan plan;
    plan.mainRecords = image::MainRecordsFor(image::GeneratedBytes(image::kBlockMainCapacity * 32, 7));
    const int counts[4] = {32, 96, 32, 64};
    for (int k = 0; k < 4; ++k)
        plan.sections[k] = image::GeneratedRecords(static_cast<uint8_t>(image::kExtensionPageBase + k + 1), counts[k], k);
    const std::string path = folder + "/largest.35p";
    image::SaveFile(path, image::WriteBlockImage(plan));
    return path;
}

void BM_DownloadLargestBlockImage(benchmark::State& state) {
    platform::headless::CHeadlessBackend backend;
    sim::CSimBus bus;
    sim::ControllerSpec spec;
    spec.bootLoader = true;
    bus.AddController(spec);
    const std::chrono::microseconds transferTime(state.range(0));
    auto owned = std::make_unique<CPacedTransport>(bus, transferTime);
    CPacedTransport& link = *owned;
    ctlbridge::UseTransport(std::move(owned));

    std::string pattern = std::filesystem::temp_directory_path().string() + "/tervex-bench-XXXXXX";
    const std::string folder = mkdtemp(pattern.data());
    platform::SetProgramPath(folder + "/TervexAutoUpdate");
    const std::string imagePath = WriteLargestImage(folder);
    {
        std::ofstream(folder + "/TervexUpdate.ini") << "[FW_UPDATE_PARAM]\r\nAutoRun=0\r\nCheckModel=0\r\n";
        platform::CPropertySheet sheet;
        CUpdatePage page;
        sheet.AddPage(&page);
        page.Create();
        if (!image::ReadBlockImage(imagePath, *page.run.loadedImage, page.run.imageInfo, {}, {})) {
            state.SkipWithError("image not read");
            return;
        }
        int64_t transfers = 0;
        double seconds = 0;      // the code's own time
        double linkSeconds = 0;  // time on the link
        for (auto _ : state) {
            const int64_t before = link.calls;
            const uint64_t linkStart = platform::Clock().NowMs();
            const Clock::time_point start = Clock::now();
            benchmark::DoNotOptimize(engine::DownloadBlockImage(page.Steps()));
            seconds += std::chrono::duration<double>(Clock::now() - start).count();
            linkSeconds += (platform::Clock().NowMs() - linkStart) / 1000.0;
            transfers += link.calls - before;
            state.PauseTiming();
            page.deviceHandle = 0;  // the controller restarted: find it again in its boot loader
            backend.RunFor(5000);
            page.DiscoverController();
            state.ResumeTiming();
        }
        state.counters["transfers"] = static_cast<double>(transfers) / state.iterations();
        state.counters["own_us_per_transfer"] = seconds * 1e6 / transfers;
        if (linkSeconds > 0) state.counters["link_ratio"] = (linkSeconds + seconds) / linkSeconds;
    }
    ctlbridge::UseTransport(nullptr);
    platform::SetProgramPath("");
    std::filesystem::remove_all(folder);
}
// 1000 us: the paced link; 0: the page, library and simulator on their own.
BENCHMARK(BM_DownloadLargestBlockImage)->Arg(1000)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
