#pragma once
// The controller's parameter words and frequency table, each with its check word at
// index 0xFF. A firmware reset puts the defaults back into a set whose check word
// disagrees with its words.
#include <array>
#include <cstdint>

#include "simulator/Families.h"

namespace sim {

constexpr uint8_t kFrequencyTable = 0x7A;
constexpr uint16_t kCheckIndex = 0xFF;

// Default limits the panel tests are judged by (high bytes of their words).
constexpr uint8_t kDefaultChannelTolerance = 10;  // word 0xC2
constexpr uint8_t kDefaultStrayTolerance = 20;    // word 0xC3
constexpr uint8_t kDefaultRowSumLimit = 64;       // word 0x8B
constexpr uint8_t kDefaultSpreadLimit = 30;       // word 0xB6

class CParameters {
public:
    explicit CParameters(ParameterRule rule);

    uint16_t Word(uint16_t index) const { return words[index & 0xFF]; }
    void SetWord(uint16_t index, uint16_t word) { words[index & 0xFF] = word; }
    uint16_t TableWord(uint16_t index) const { return table[index & 0xFF]; }
    void SetTableWord(uint16_t index, uint16_t word) { table[index & 0xFF] = word; }

    bool WordsValid() const { return words[kCheckIndex] == WordsCheck(words); }
    bool TableValid() const { return table[kCheckIndex] == TableCheck(table); }
    // The firmware reset: each set whose check word disagrees goes back to its defaults.
    void ResetInvalidSets();

    uint8_t HighByte(uint16_t index) const { return static_cast<uint8_t>(Word(index) >> 8); }

private:
    using Words = std::array<uint16_t, 256>;
    uint16_t WordsCheck(const Words& set) const;
    static uint16_t TableCheck(const Words& set);
    Words DefaultWords() const;
    static Words DefaultTable();

    ParameterRule rule;
    Words words;
    Words table;
};

}  // namespace sim
