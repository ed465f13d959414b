/*
 * Holds the seven harnesses in a static constexpr array, so the returned span stays valid for the
 * whole program; FuzzerEntry.cpp picks one by name.
 */
#include "fuzz/harnesses/Harnesses.h"

#include <array>

namespace fuzz {

std::span<const Harness> AllHarnesses()
{
    static constexpr std::array<Harness, 7> harnesses = {{
        {"block_image", BlockImage},
        {"directory_image", DirectoryImage},
        {"profile", Profile},
        {"setting_number", SettingNumber},
        {"mutual_grid", MutualGrid},
        {"test_log", TestLog},
        {"daemon_frames", DaemonFrames},
    }};
    return harnesses;
}

}  // namespace fuzz
