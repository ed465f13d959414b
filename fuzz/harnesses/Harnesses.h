#pragma once
// The harnesses of the readers of outside bytes as plain functions. Each takes one input,
// feeds it to its reader through the calls the programs make, and checks what must hold
// for any bytes. The fuzzer executables call one of them per input (FuzzerEntry.cpp); the
// regression tests call them on the inputs kept under fuzz/regressions/<name>/.
#include <cstdint>
#include <span>
#include <string_view>

namespace fuzz {

using Input = std::span<const uint8_t>;

void BlockImage(Input input);      // the file a block image is read from
void DirectoryImage(Input input);  // the file a directory image is read from
void Profile(Input input);         // ProfileInput.h: the write to make, then the file
void SettingNumber(Input input);   // a settings value
void MutualGrid(Input input);      // MutualInput.h: channel counts and limits, then reports
void TestLog(Input input);         // the text of a test log
void DaemonFrames(Input input);    // what a client sends the simulator daemon

struct Harness {
    std::string_view name;  // the executable is fuzz_<name>, its corpus corpus/<name>
    void (*run)(Input);
};
std::span<const Harness> AllHarnesses();

}  // namespace fuzz
