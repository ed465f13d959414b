/*
 * DebugOutput passes the text to the installed sink or, when none is set, to standard error.
 */
#include "platform/DebugOutput.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {
std::mutex sinkMutex;
std::function<void(std::string_view)> sink;
}  // namespace

void DebugOutput(std::string_view text) {
    // The lock is held while the sink runs, so calls are serialized and a sink must not itself
    // call DebugOutput or SetDebugSink.
    std::lock_guard<std::mutex> lock(sinkMutex);
    if (sink) {
        sink(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void SetDebugSink(std::function<void(std::string_view)> newSink) {
    std::lock_guard<std::mutex> lock(sinkMutex);
    sink = std::move(newSink);
}

}  // namespace platform
