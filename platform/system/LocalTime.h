#pragma once
// The local wall-clock time that names log files and stamps records. Tests install
// a source so that names and stamps are known in advance.
#include <functional>

namespace platform {

struct LocalTime {
    int year = 0;    // e.g. 2026
    int month = 0;   // 1..12
    int day = 0;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59
};

LocalTime GetLocalTime();

// Installs a source for every later GetLocalTime (tests); an empty function restores
// the system's local time.
void SetLocalTimeSource(std::function<LocalTime()> source);

}  // namespace platform
