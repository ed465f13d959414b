#pragma once
// The device library as both programs call it. Every operation takes the controller
// handle first (except enumeration and open) and returns non-zero on success, 0 on
// failure; registrations return a non-zero cookie. Names are written into zeroed
// 64-byte buffers (kNameBufferSize) and are always NUL-terminated within them.
//
// Callbacks, report messages and removal notices arrive on a library thread. When the
// controller behind a handle leaves the bus (reset, unplug, device console), every
// operation on that handle fails from then on and the platform layer's removal notice is
// raised for the handle; a returning controller is opened anew.
#include "device/DeviceTypes.h"
#include "device/OperationList.h"

namespace device {

#define TERVEX_DECLARE_OPERATION(ordinal, name, result, params, args) result name params;
TERVEX_DEVICE_OPERATIONS(TERVEX_DECLARE_OPERATION)
#undef TERVEX_DECLARE_OPERATION

// Ordinals by name, for logs and for tools that address an operation by its name.
enum class Ordinal : uint16_t {
#define TERVEX_ORDINAL(ordinal, name, result, params, args) name = ordinal,
    TERVEX_DEVICE_OPERATIONS(TERVEX_ORDINAL)
#undef TERVEX_ORDINAL
};

// The operation's name for an ordinal, or nullptr for an ordinal no operation uses.
const char* OperationName(uint16_t ordinal);
// The ordinal of an operation name (exact spelling), or 0 when there is none.
uint16_t OperationOrdinal(const char* name);

}  // namespace device
