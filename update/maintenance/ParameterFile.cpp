/*
 * Converts the two parameter sets to and from the 1028-byte file layout and computes a set's check
 * word. It also gives the compared ranges as views into a ParameterFile, which must outlive those
 * views.
 */
#include "update/maintenance/ParameterFile.h"

namespace maintenance {
namespace {

void PutWord(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>(value >> 8);
}

uint16_t GetWord(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

}  // namespace

std::array<uint8_t, ParameterFile::kSize> ParameterFile::Encode() const {
    std::array<uint8_t, kSize> bytes{};
    // Parameter word i lands at byte 2i and frequency word i at 512 + 2i, low byte first. For
    // example, parameter 0x40 occupies bytes 128..129.
    for (size_t i = 0; i < 256; ++i) {
        PutWord(&bytes[2 * i], parameters[i]);
        PutWord(&bytes[512 + 2 * i], frequencies[i]);
    }
    PutWord(&bytes[1024], parameterCheck);
    PutWord(&bytes[1026], frequencyCheck);
    return bytes;
}

ParameterFile ParameterFile::Decode(std::span<const uint8_t, kSize> bytes) {
    ParameterFile file;
    for (size_t i = 0; i < 256; ++i) {
        file.parameters[i] = GetWord(&bytes[2 * i]);
        file.frequencies[i] = GetWord(&bytes[512 + 2 * i]);
    }
    file.parameterCheck = GetWord(&bytes[1024]);
    file.frequencyCheck = GetWord(&bytes[1026]);
    return file;
}

uint16_t ParameterCheckWord(std::span<const uint16_t> words) {
    uint16_t sum = 0xAA55;
    // The sum wraps modulo 65536: the words 0x5500 and 0x00AB added to 0xAA55 give 0x0000.
    for (uint16_t word : words) sum = static_cast<uint16_t>(sum + word);
    return sum;
}

std::span<const uint16_t> ComparedParameters(const ParameterFile& file) {
    // The range 0x40..0xFE inclusive is 191 words, and index 0xFF, which holds the check word, is
    // left out.
    return std::span(file.parameters).subspan(kFirstComparedParameter,
                                              kLastComparedParameter - kFirstComparedParameter + 1);
}

std::span<const uint16_t> ComparedFrequencies(const ParameterFile& file) {
    // Indexes 0..254 give 255 words, leaving out the check word at 0xFF.
    return std::span(file.frequencies).first(kLastComparedFrequency + 1);
}

}  // namespace maintenance
