#include "platform/system/LocalTime.h"

#include <ctime>
#include <mutex>

namespace platform {
namespace {

std::mutex sourceMutex;
std::function<LocalTime()> installedSource;

LocalTime SystemLocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
            // A leap second reads as the last regular second, as the station PCs show it.
            parts.tm_sec > 59 ? 59 : parts.tm_sec};
}

}  // namespace

LocalTime GetLocalTime() {
    std::function<LocalTime()> source;
    {
        std::lock_guard lock(sourceMutex);
        source = installedSource;
    }
    return source ? source() : SystemLocalTime();
}

void SetLocalTimeSource(std::function<LocalTime()> source) {
    std::lock_guard lock(sourceMutex);
    installedSource = std::move(source);
}

}  // namespace platform
