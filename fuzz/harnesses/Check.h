#pragma once
// Properties a harness checks beyond "no crash". A broken one ends the fuzzer's run, so
// that it keeps the input; the regression tests install a handler that throws instead.
namespace fuzz {

using FailureHandler = void (*)(const char* what);
// The default handler prints `what` and aborts.
void SetFailureHandler(FailureHandler handler);
[[noreturn]] void PropertyFailed(const char* what);

inline void Check(bool holds, const char* what)
{
    if (!holds)
        PropertyFailed(what);
}

}  // namespace fuzz
