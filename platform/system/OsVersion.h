#pragma once
// The operating-system version as the programs ask for it. This platform answers
// 10.0: a current Linux desktop offers the multi-touch reports that level stands for.
#include <cstdint>

namespace platform {

struct OsVersion {
    uint32_t major = 0;
    uint32_t minor = 0;
};

// Fills `version`; returns false when the version cannot be told.
bool GetOsVersion(OsVersion& version);

}  // namespace platform
