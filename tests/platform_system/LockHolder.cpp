// Takes the instance lock named by its first argument, in the folder given as the second
// (the user's lock folder without one), writes H (held), A (already exists) or F
// (failed) to standard output, and keeps the lock until standard input closes.
#include "platform/system/InstanceLock.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    auto lock = argc > 2 ? std::make_unique<platform::CInstanceLock>(argv[1], argv[2])
                         : std::make_unique<platform::CInstanceLock>(argv[1]);
    using State = platform::CInstanceLock::State;
    std::putchar(lock->state() == State::Held ? 'H' : lock->state() == State::AlreadyExists ? 'A' : 'F');
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
