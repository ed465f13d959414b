#include "platform/system/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {
namespace {

bool IsNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
}

}  // namespace

std::string InstanceLockPath(std::string_view name) {
    std::string fileName = "tervex-";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder;
    if (runtime && runtime[0] == '/') {
        folder = runtime;
    } else {
        // /tmp is shared by all users: the user id keeps their locks apart.
        folder = "/tmp";
        fileName += std::to_string(getuid()) + "-";
    }
    for (char c : name) fileName += IsNameCharacter(c) ? c : '_';
    return folder + "/" + fileName + ".lock";
}

CInstanceLock::CInstanceLock(std::string_view name) : lockPath(InstanceLockPath(name)) {
    // Not inherited by child programs, which must neither hold nor outlive the lock;
    // never follows a link planted in a shared folder.
    fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        lockError = errno;
        return;
    }
    int result;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        lockState = State::Held;
    } else if (errno == EWOULDBLOCK) {
        lockState = State::AlreadyExists;
    } else {
        lockError = errno;
    }
}

CInstanceLock::~CInstanceLock() {
    // Closing the file releases the lock; the file stays for the next holder.
    if (fd >= 0) close(fd);
}

}  // namespace platform
