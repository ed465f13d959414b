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
#include "device/OperationNames.h"

namespace device {

#define TERVEX_DECLARE_OPERATION(ordinal, name, result, params, args) result name params;
TERVEX_DEVICE_OPERATIONS(TERVEX_DECLARE_OPERATION)
#undef TERVEX_DECLARE_OPERATION

}  // namespace device
