// Binds each operation by ordinal through the loaded library's table. A missing table
// entry, or a library built for another table layout, makes the call fail with a
// debug line instead of jumping into the unknown.
#include "device/CtlBridge.h"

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

}  // namespace device
