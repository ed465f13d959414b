// The exported ordinal table of CtlBridge.
#include <array>

#include "ctlbridge/Operations.h"
#include "device/OperationTable.h"

namespace {

// One slot per possible ordinal; the value-initialised array leaves every slot without an
// operation null, which the binding side treats as not provided.
constexpr size_t kTableSize = 256;

std::array<CtlOperation, kTableSize> BuildTable() {
    std::array<CtlOperation, kTableSize> entries{};
// The static_assert rejects at compile time any listed ordinal that would index past the table.
#define TERVEX_TABLE_ENTRY(ordinal, name, result, params, args) \
    static_assert(ordinal < kTableSize);                         \
    entries[ordinal] = reinterpret_cast<CtlOperation>(&ctlbridge::op::name);
    TERVEX_DEVICE_OPERATIONS(TERVEX_TABLE_ENTRY)
#undef TERVEX_TABLE_ENTRY
    return entries;
}

const std::array<CtlOperation, kTableSize> kEntries = BuildTable();
// The ABI version travels with the size and entries so a caller can refuse a table of another
// layout.
const CtlOperationTable kTable{device::kCtlOperationAbi, kTableSize, kEntries.data()};

}  // namespace

extern "C" __attribute__((visibility("default"))) const CtlOperationTable* CtlBridgeOperationTable() {
    return &kTable;
}
