/*
 * Builds the -j/--jobs option. Its handler parses the value into the caller's `jobs` and returns
 * an error message, or an empty string when it accepts the value. DefaultJobs supplies the
 * starting value, with 1 used when the core count is reported as 0.
 */
#include "tools/testlog/JobsOption.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <thread>

namespace testlog {

unsigned DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

platform::BoundOption JobsOption(std::string_view command, unsigned& jobs) {
    return {{"jobs", 'j', true}, [command, &jobs](const std::string& value) {
                const char* end = value.data() + value.size();
                // The whole text must be digits. Because the target is unsigned, "-5" stops at the
                // sign and is refused, and so is "4x".
                if (std::from_chars(value.data(), end, jobs).ptr != end || jobs < 1 || jobs > kMostJobs)
                    return std::string(command) + ": --jobs needs a whole number from 1 to " +
                           std::to_string(kMostJobs) + ", found \"" + value + "\"";
                return std::string();
            }};
}

}  // namespace testlog
