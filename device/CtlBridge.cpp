// Binds each operation by ordinal through the loaded library's table. A missing table
// entry, or a library built for another table layout, makes the call fail with a
// debug line instead of jumping into the unknown.
#include "device/CtlBridge.h"

#include <cstring>
#include <iterator>
#include <string>

#include "device/OperationTable.h"
#include "platform/DebugOutput.h"

namespace device {
namespace {

CtlOperation BoundOperation(uint16_t ordinal, const char* name) {
    const CtlOperationTable* table = CtlBridgeOperationTable();
    if (table && table->abiVersion == kCtlOperationAbi && ordinal < table->size && table->entries[ordinal])
        return table->entries[ordinal];
    platform::DebugOutput("CtlBridge: operation " + std::to_string(ordinal) + " (" + name +
                          ") is not provided by the device library\r\n");
    return nullptr;
}

}  // namespace

#define TERVEX_BIND_OPERATION(ordinal, name, result, params, args)       \
    result name params {                                                 \
        using Signature = result params;                                 \
        if (CtlOperation op = BoundOperation(ordinal, #name))            \
            return reinterpret_cast<Signature*>(op) args;                \
        return result{};                                                 \
    }
TERVEX_DEVICE_OPERATIONS(TERVEX_BIND_OPERATION)
#undef TERVEX_BIND_OPERATION

namespace {
struct NamedOrdinal {
    uint16_t ordinal;
    const char* name;
};
constexpr NamedOrdinal kNames[] = {
#define TERVEX_NAME_ENTRY(ordinal, name, result, params, args) {ordinal, #name},
    TERVEX_DEVICE_OPERATIONS(TERVEX_NAME_ENTRY)
#undef TERVEX_NAME_ENTRY
};
constexpr bool OrdinalsAreUnique() {
    for (size_t i = 0; i < std::size(kNames); ++i)
        for (size_t j = i + 1; j < std::size(kNames); ++j)
            if (kNames[i].ordinal == kNames[j].ordinal) return false;
    return true;
}
static_assert(OrdinalsAreUnique(), "two operations share an ordinal");
}  // namespace

const char* OperationName(uint16_t ordinal) {
    for (const NamedOrdinal& entry : kNames)
        if (entry.ordinal == ordinal) return entry.name;
    return nullptr;
}

uint16_t OperationOrdinal(const char* name) {
    for (const NamedOrdinal& entry : kNames)
        if (name && std::strcmp(entry.name, name) == 0) return entry.ordinal;
    return 0;
}

}  // namespace device
