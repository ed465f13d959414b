#pragma once
// Which controller kinds run their application and which wait in their boot loader.
#include "update/image/ControllerFamily.h"

namespace update_page {

// Kinds that run their application firmware.
constexpr bool IsApplicationKind(image::ControllerKind kind) {
    return kind == 4 || kind == 5 || kind == 6 || kind == 8 || (kind >= 10 && kind <= 13);
}

// Kinds of a boot loader that the model check and the reset step treat as such. Kind 9,
// the 31FC loader, is not among them: its model is never read.
constexpr bool IsLoaderKind(image::ControllerKind kind) {
    return kind == 1 || kind == 2 || kind == 3 || kind == 7 || (kind >= 14 && kind <= 17);
}

// Kinds whose identity is read with the access mode opened (the families with companion chips).
constexpr bool NeedsAccessMode(image::ControllerKind kind) { return kind >= 10 && kind <= 13; }

}  // namespace update_page
