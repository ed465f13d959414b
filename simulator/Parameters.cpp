/*
 * Builds the default parameter words and frequency table and keeps each set's check word, a 16-bit
 * sum stored at index 0xFF; a set is valid while that word matches a fresh sum.
 */
#include "simulator/Parameters.h"

namespace sim {
namespace {

// The check words cover parameters 0x40 to 0xFE and table entries 0 to 254.
uint16_t Sum(uint16_t start, const std::array<uint16_t, 256>& set, int first, int last) {
    uint32_t sum = start;
    for (int i = first; i <= last; ++i) sum += set[i];
    // Carries past 16 bits are dropped, so the check word is the sum modulo 65536.
    return static_cast<uint16_t>(sum);
}

}  // namespace

CParameters::CParameters(ParameterRule rule) : rule(rule), words(DefaultWords()), table(DefaultTable()) {}

uint16_t CParameters::WordsCheck(const Words& set) const {
    // Words below 0x40 lie outside the sum, so changing them never invalidates the set.
    return Sum(rule == ParameterRule::PlusAA55 ? 0xAA55 : 0x55, set, 0x40, 0xFE);
}

uint16_t CParameters::TableCheck(const Words& set) { return Sum(0xAA55, set, 0, 254); }

CParameters::Words CParameters::DefaultWords() const {
    Words set{};
    for (int i = 0; i < 0xFF; ++i) set[i] = static_cast<uint16_t>((i * 0x0137 + 0x0A05) & 0x3FFF);
    set[0x8B] = static_cast<uint16_t>(kDefaultRowSumLimit << 8 | 0x12);
    set[0xB6] = static_cast<uint16_t>(kDefaultSpreadLimit << 8 | 0x04);
    set[0xC2] = static_cast<uint16_t>(kDefaultChannelTolerance << 8 | 0x30);
    set[0xC3] = static_cast<uint16_t>(kDefaultStrayTolerance << 8 | 0x28);
    // Computed last, after the limit words are placed, so the defaults start valid.
    set[kCheckIndex] = WordsCheck(set);
    return set;
}

CParameters::Words CParameters::DefaultTable() {
    Words set{};
    for (int i = 0; i < 0xFF; ++i) set[i] = static_cast<uint16_t>(150 + 5 * i);  // scan frequencies, kHz
    set[kCheckIndex] = TableCheck(set);
    return set;
}

void CParameters::ResetInvalidSets() {
    if (!WordsValid()) words = DefaultWords();
    if (!TableValid()) table = DefaultTable();
}

}  // namespace sim
