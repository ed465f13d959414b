#pragma once
// Which controller kinds run their application and which wait in their boot loader.
#include "device/ControllerFamilies.h"
#include "update/image/ControllerFamily.h"

namespace update_page {

// Kinds that run their application firmware.
constexpr bool IsApplicationKind(image::ControllerKind kind) { return device::IsApplicationKind(kind); }

// Kinds of a boot loader that the model check and the reset step treat as such. Kind 9,
// the 31FC loader, is not among them: its model is never read.
constexpr bool IsLoaderKind(image::ControllerKind kind) { return device::IsPairedLoaderKind(kind); }

// Kinds whose identity is read with the access mode opened (the families with companion chips).
constexpr bool NeedsAccessMode(image::ControllerKind kind) { return device::HasCompanionChips(kind); }

}  // namespace update_page
