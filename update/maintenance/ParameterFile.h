#pragma once
// The controller's two parameter sets as the update page keeps them and as the
// reference file and the register log store them: 1028 bytes, words little-endian:
// parameter image (256 words), frequency table (256 words), then the parameter and
// frequency check words.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace maintenance {

// Parameter words compared with the reference: 0x40..0xFE; 0xFF holds their check word.
constexpr int kFirstComparedParameter = 0x40;
constexpr int kLastComparedParameter = 0xFE;
// Frequency table words compared: 0..254; 0xFF holds their check word.
constexpr int kFrequencyTable = 0x7A;
constexpr int kLastComparedFrequency = 254;
constexpr int kCheckWordIndex = 0xFF;

struct ParameterFile {
    static constexpr size_t kSize = 1028;

    std::array<uint16_t, 256> parameters{};
    std::array<uint16_t, 256> frequencies{};
    uint16_t parameterCheck = 0;
    uint16_t frequencyCheck = 0;

    std::array<uint8_t, kSize> Encode() const;
    static ParameterFile Decode(std::span<const uint8_t, kSize> bytes);
};

// The check word the controller keeps for a set: 0xAA55 plus every word, modulo 65536.
uint16_t ParameterCheckWord(std::span<const uint16_t> words);

// The compared words of each set.
std::span<const uint16_t> ComparedParameters(const ParameterFile& file);
std::span<const uint16_t> ComparedFrequencies(const ParameterFile& file);

}  // namespace maintenance
