#pragma once
// The library's own implementation of every operation, with exactly the signatures of
// the interface, so that the ordinal table cannot bind a function of another shape.
#include "device/OperationList.h"

namespace ctlbridge::op {
using namespace device;
#define TERVEX_DECLARE_IMPLEMENTATION(ordinal, name, result, params, args) result name params;
TERVEX_DEVICE_OPERATIONS(TERVEX_DECLARE_IMPLEMENTATION)
#undef TERVEX_DECLARE_IMPLEMENTATION
}  // namespace ctlbridge::op
