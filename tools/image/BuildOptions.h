#pragma once
// The options of `tervex-image build`.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "update/image/ControllerFamily.h"
#include "update/image/LoadedImage.h"

namespace image {

// Defaults as --help gives them.
struct BuildOptions {
    std::string out;
    const ControllerFamily* family = FamilyByNumber(3500);
    bool oldStyle = false;
    std::optional<std::string> model;
    std::string version = "01_A0";
    bool identity = true;
    std::optional<std::string> headerModel;
    std::string headerVersion = "0001";
    char interfaceCode = 'U';
    char touchCode = 'a';
    std::optional<int> customer;
    std::optional<std::string> payloadFile;
    std::optional<long> records;
    std::optional<std::uint16_t> checksum;
    std::optional<std::vector<long>> sections;
    std::vector<long> directorySections = {2, 2};
    long directoryHeaderLength = kDirectoryHeaderSize;
    long seed = 1;
};

// Fills options from the command line; "" or what is wrong with it.
std::string ParseBuildOptions(const std::vector<std::string>& args, BuildOptions& options);

}  // namespace image
