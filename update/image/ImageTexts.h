#pragma once
// The ImageInfo texts derived from a header.
#include <cstdint>

#include "update/image/ImageInfo.h"
#include "update/image/LoadedImage.h"

namespace image {

// Old-style block headers and directory images: every text "Unknown" but the checksum.
void FillUnknownInfo(std::uint16_t firmwareChecksum, ImageInfo& info);
void FillNewStyleInfo(const BlockImageHeader& header, ImageInfo& info);

}  // namespace image
