#pragma once
// Operation names and ordinals, for logs and for tools that name an operation.
#include <cstdint>

namespace device {

// The operation's name for an ordinal, or nullptr for an ordinal no operation uses.
const char* OperationName(uint16_t ordinal);
// The ordinal of an operation name (exact spelling), or 0 when there is none.
uint16_t OperationOrdinal(const char* name);

}  // namespace device
