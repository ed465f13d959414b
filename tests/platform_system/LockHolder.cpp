// Takes the instance lock named by its argument, writes H (held), A (already exists)
// or F (failed) to standard output, and keeps the lock until standard input closes.
#include "platform/system/InstanceLock.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    platform::CInstanceLock lock(argv[1]);
    using State = platform::CInstanceLock::State;
    std::putchar(lock.state() == State::Held ? 'H' : lock.state() == State::AlreadyExists ? 'A' : 'F');
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
