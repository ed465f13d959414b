/*
 * Builds a constexpr table of ordinal and name pairs from the operation list, in list order. It
 * proves at compile time that no ordinal repeats, then answers lookups in both directions by a
 * linear scan.
 */
#include "device/OperationNames.h"

#include <cstring>
#include <iterator>

#include "device/OperationList.h"

namespace device {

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
    // Zero means none because no operation has ordinal 0. A null name also ends here, since the
    // check skips strcmp for it.
    return 0;
}

}  // namespace device
