#pragma once
// The controller families as the update tool sees them: the shared family facts plus
// image extensions, layouts and every text the tool shows or logs for a family.
#include <span>
#include <string_view>

#include "device/ControllerFamilies.h"

namespace image {

// Signed kind of the connected controller or of a loaded image's family; -1 unknown.
using ControllerKind = int;
inline constexpr ControllerKind kUnknownKind = -1;
// Boot-loader kind of the 31FC variant of family 3100; it pairs with no family.
inline constexpr ControllerKind k31FCLoaderKind = 9;

enum class ImageLayout { Block, Directory };

// number, applicationKind, bootLoaderKind, headerCode, modelPrefix and displayName come
// from the shared facts.
struct ControllerFamily : device::FamilyFacts {
    std::string_view extension;       // lower case, with the dot
    ImageLayout layout;
    std::string_view initialFileName; // open-file dialog
    std::string_view updateLogLine;   // appended to the run log when such an image is chosen
    std::string_view titleLabel;      // appended to the window title
    std::string_view dialogFilter;    // description|pattern pairs, ending in "||"
};

// Texts used when no family applies.
inline constexpr std::string_view kNoFamilyDisplayName = "Unknown";
inline constexpr std::string_view kNoFamilyDialogFilter = "ZORV Firmware Image|*.tvxp|*.34p|*.62p|*.*|*.*||";
inline constexpr std::string_view kNoFamilyInitialFileName = "*.tvxp; *.34p; *.35p; *.62p;";
inline constexpr std::string_view kUnknownFormatLogLine = "[TervexUpdate] Unknown image format\r\n";

// The eight families, in the order the update tool tries their extensions.
std::span<const ControllerFamily> ControllerFamilies();

// The family whose extension ends fileName, compared without regard to case; null if none.
const ControllerFamily* FamilyByExtension(std::string_view fileName);
// The family of an application-mode kind or of its paired boot-loader kind; null otherwise.
const ControllerFamily* FamilyByKind(ControllerKind kind);
// The family of a new-style header's family code; null for any other code ('5' included).
const ControllerFamily* FamilyByHeaderCode(char code);
// The family with this number (3100, ...); null otherwise.
const ControllerFamily* FamilyByNumber(int number);

// Kinds that run their application firmware.
constexpr bool IsApplicationKind(ControllerKind kind) { return device::IsApplicationKind(kind); }

// Kinds of a boot loader that the model check and the reset step treat as such. Kind 9,
// the 31FC loader, is not among them: its model is never read.
constexpr bool IsLoaderKind(ControllerKind kind) { return device::IsPairedLoaderKind(kind); }

// Kinds whose identity is read with the access mode opened (the families with companion chips).
constexpr bool NeedsAccessMode(ControllerKind kind) { return device::HasCompanionChips(kind); }

// Families 3510 to 6220 (header codes '6' to '9') show, and their controllers report,
// the firmware checksum plus the sum of extension section 1.
constexpr bool ChecksumAddsSectionOne(char headerCode) { return headerCode >= '6' && headerCode <= '9'; }

}  // namespace image
