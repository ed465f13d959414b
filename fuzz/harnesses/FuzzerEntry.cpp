// libFuzzer's entry point for the harness named by TERVEX_FUZZ_HARNESS at compile time.
#include <algorithm>

#include "fuzz/harnesses/Check.h"
#include "fuzz/harnesses/Harnesses.h"
#include "platform/DebugOutput.h"

// The readers' debug lines would fill the fuzzer's log at every input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::SetDebugSink([](std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto run = [] {
        const auto all = fuzz::AllHarnesses();
        const auto found = std::find_if(all.begin(), all.end(),
                                        [](const fuzz::Harness& h) { return h.name == TERVEX_FUZZ_HARNESS; });
        fuzz::Check(found != all.end(), "no harness of this name");
        return found->run;
    }();
    run(fuzz::Input(data, size));
    return 0;
}
