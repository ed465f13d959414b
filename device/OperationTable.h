#pragma once
// The one symbol a device library exports: its operations indexed by ordinal. The
// programs link the library at load time and look every operation up here, so a
// library for real hardware replaces CtlBridge without relinking the programs.
#include <cstdint>

extern "C" {

using CtlOperation = void (*)();

struct CtlOperationTable {
    uint32_t abiVersion;           // kCtlOperationAbi of the library's build
    uint32_t size;                 // entries has `size` slots; ordinals at or above it are absent
    const CtlOperation* entries;   // entries[ordinal], nullptr where the library lacks the operation
};

const CtlOperationTable* CtlBridgeOperationTable();

}

namespace device {
// Raised only when a signature of an existing ordinal changes.
constexpr uint32_t kCtlOperationAbi = 1;
}
