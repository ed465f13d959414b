// The loop on the virtual clock: a 61-second wait of the update page (61 ticks of a
// 1000 ms timer) should cost microseconds, and posting should stay cheap.
#include <benchmark/benchmark.h>

#include "platform/headless/Headless.h"

using namespace platform;

namespace {

class CCounter : public CWindow {
public:
    intptr_t OnMessage(uint32_t message, uintptr_t, intptr_t) override {
        if (message == kTimerMessage && ++ticks == 61) StopTimer(1);
        if (message == kUserMessage) ++posts;
        return 0;
    }
    int ticks = 0;
    int posts = 0;
};

void SixtyOneSecondWait(benchmark::State& state) {
    for (auto _ : state) {
        headless::CHeadlessBackend backend;
        CCounter page;
        page.StartTimer(1, 1000);
        backend.RunFor(62000);
        benchmark::DoNotOptimize(page.ticks);
        if (page.ticks != 61) state.SkipWithError("the wait did not tick 61 times");
    }
}
BENCHMARK(SixtyOneSecondWait)->Unit(benchmark::kMicrosecond);

void PostAndDeliver(benchmark::State& state) {
    headless::CHeadlessBackend backend;
    CCounter page;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) page.Post(kUserMessage);
        backend.Drain();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(PostAndDeliver)->Unit(benchmark::kMicrosecond);

}  // namespace
