/*
 * Always answers 10.0 and success without asking the system.
 */
#include "platform/system/OsVersion.h"

namespace platform {

bool GetOsVersion(OsVersion& version) {
    version = {10, 0};
    return true;
}

}  // namespace platform
