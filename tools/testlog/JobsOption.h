#pragma once
// --jobs N of the commands that read files on a pool of threads.
#include <string_view>

#include "platform/system/CommandLine.h"

namespace testlog {

inline constexpr unsigned kMostJobs = 1024;

// The machine's processor cores, at least 1.
unsigned DefaultJobs();
// -j, --jobs N (1 to kMostJobs) into `jobs`.
platform::BoundOption JobsOption(std::string_view command, unsigned& jobs);

}  // namespace testlog
