/*
 * Builds the option helpers the commands share: an option with an empty value is refused with a
 * message naming the command and option, and any other value goes to the caller's handler.
 */
#include "tools/lineresults/Commands.h"

namespace lineresults {

std::string EmptyValue(std::string_view command, std::string_view option) {
    return std::string(command) + ": --" + std::string(option) + " needs a value that is not empty";
}

platform::BoundOption NotEmptyOption(std::string_view command, platform::KnownOption option,
                                     std::function<void(const std::string& value)> take) {
    // The option's long name is captured for the message, since `option` itself is not kept.
    return {option, [command, name = option.longName, take = std::move(take)](const std::string& value) {
                if (value.empty()) return EmptyValue(command, name);
                take(value);
                return std::string();
            }};
}

}  // namespace lineresults
