#pragma once
// The commands of tervex-testlog over the results database; each runs on its words after
// its name, `help` being the program's whole --help text, and returns the exit code.
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/CommandLine.h"

namespace lineresults {

int RunCollect(const std::vector<std::string>& args, std::string_view help);
int RunReport(const std::vector<std::string>& args, std::string_view help);
int RunRuns(const std::vector<std::string>& args, std::string_view help);

// What a command says of an empty value: "collect: --db needs a value that is not empty".
std::string EmptyValue(std::string_view command, std::string_view option);
// `option`, whose value, refused when empty, goes to `take`.
platform::BoundOption NotEmptyOption(std::string_view command, platform::KnownOption option,
                                     std::function<void(const std::string& value)> take);

}  // namespace lineresults
