#pragma once
// Dialog fonts that the station PCs have by name and this system has under another.

namespace platform::qt {

// Maps the templates' font faces to installed fonts with the same scripts.
void InstallDialogFontSubstitutes();

}  // namespace platform::qt
