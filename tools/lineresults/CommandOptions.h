#pragma once
// GNU long options (--opt value, --opt=value) for the line results commands.
#include <getopt.h>

#include <functional>
#include <string>
#include <vector>

namespace lineresults {

// Runs getopt_long over `args` (the words after the command's name). `take` receives
// each option's short code and its argument and returns an error text or "". Returns ""
// and the words that are not options in `operands`, or the usage problem.
std::string ParseOptions(const std::string& command, const std::vector<std::string>& args, const char* shortOptions,
                         const option* longOptions, const std::function<std::string(int, const char*)>& take,
                         std::vector<std::string>& operands);

}  // namespace lineresults
