#pragma once
// The texts of a read image, shown in the page's Target Firmware group.
#include <string>

namespace image {

struct ImageInfo {
    std::string family;         // "ZOVA3500 SERIES", "UNKNOWN" or "Unknown"
    std::string model;          // with the customer suffix
    std::string version;
    std::string interfaceName;  // "USB", "UART", "I2C", "Combo" or "Unknown"
    std::string touchPoints;    // "All Points" or the code character
    std::string checksum;       // "0x%04X"
};

}  // namespace image
