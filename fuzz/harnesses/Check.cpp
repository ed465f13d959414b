/*
 * Keeps the failure handler in a file-level pointer. PropertyFailed calls it first, so a handler
 * that throws skips both the message and the abort.
 */
#include "fuzz/harnesses/Check.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {
namespace {

FailureHandler handler = nullptr;

}  // namespace

void SetFailureHandler(FailureHandler newHandler) { handler = newHandler; }

void PropertyFailed(const char* what)
{
    if (handler)
        handler(what);
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

}  // namespace fuzz
