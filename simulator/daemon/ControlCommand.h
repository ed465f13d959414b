#pragma once
// The control commands of tervex-ctlsim as requests to a running simulator: the words
// after the options (for example "panel cell 4 8 216") become one control request. The
// panel's channels, pairs, rows and columns count from 1, as the calibration log does.
#include <string>
#include <vector>

#include "simulator/Protocol.h"

namespace sim {

// A whole decimal number of 0 or more, as counts and indexes are written.
bool ParseCount(const std::string& text, long& value);

// False with a reason for a command line that names no command or has bad arguments.
bool BuildControlRequest(int controller, const std::vector<std::string>& words, Request& request, std::string& why);

}  // namespace sim
