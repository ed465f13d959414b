#pragma once
// The debugger-output sink. Lines are written exactly as given ("\r\n" included);
// the programs add their own prefixes. Tests capture the lines by installing a sink.
#include <functional>
#include <string_view>

namespace platform {

void DebugOutput(std::string_view text);

// Installs a sink for every later line (any thread); an empty function restores the
// default sink, which writes to standard error.
void SetDebugSink(std::function<void(std::string_view)> sink);

}  // namespace platform
