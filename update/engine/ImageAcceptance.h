#pragma once
// Rules for accepting an image on the connected controller.
#include <string_view>

namespace engine {

// Version class of a version text: "0." and "1." give 1, "2." to "5." give 2 to 5,
// anything else 9.
int VersionClass(std::string_view version);

// Keeps each calibration tolerance within 40..500.
int ClampTolerance(int tolerance);

}  // namespace engine
