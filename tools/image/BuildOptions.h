#pragma once
// The options of `tervex-image build`.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/CommandLine.h"
#include "update/image/ControllerFamily.h"
#include "update/image/LoadedImage.h"

namespace image {

// Defaults as --help gives them.
struct BuildOptions {
    std::string out;
    const ControllerFamily* family = FamilyByNumber(3500);
    bool familyGiven = false;  // else the output file's extension names it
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

// The options of build as the command line reader takes them.
const std::vector<platform::KnownOption>& BuildOptionList();

// Fills options from the options read off the command line (long name and value); ""
// or what is wrong with them.
std::string ParseBuildOptions(const std::vector<std::pair<std::string, std::string>>& given, BuildOptions& options);

}  // namespace image
