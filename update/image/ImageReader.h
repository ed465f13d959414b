#pragma once
// Reading firmware image files into LoadedImage. A failed read may leave the area of
// its layout partly filled; it never writes outside LoadedImage.
#include <functional>
#include <string>
#include <string_view>

#include "update/image/ImageInfo.h"
#include "update/image/LoadedImage.h"

namespace image {

inline constexpr std::string_view kHeaderErrorText = "Firmware Header Error!";
inline constexpr std::string_view kHeaderErrorCaption = "TervexUpdate";

// Outcome of a read. On failure `reason` says why in a short English text (a static
// string, for logs and the image tool); the update tool itself reports only the result.
struct ReadResult {
    bool ok;
    std::string_view reason;
    explicit operator bool() const { return ok; }
};

// Called for a new-style header after its check and the texts, before any record is
// read; false refuses the image. Empty accepts everything.
using AcceptImage = std::function<bool(const ImageInfo&)>;
// Shows kHeaderErrorText (the update page: a message box with the caption
// kHeaderErrorCaption and a warning icon, also in automatic mode). Empty shows nothing.
using ShowHeaderError = std::function<void(std::string_view text)>;

ReadResult ReadBlockImage(const std::string& path, LoadedImage& image, ImageInfo& info,
                          const AcceptImage& accept, const ShowHeaderError& showHeaderError);

ReadResult ReadDirectoryImage(const std::string& path, LoadedImage& image, ImageInfo& info);

}  // namespace image
