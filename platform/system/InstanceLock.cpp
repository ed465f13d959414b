#include "platform/system/InstanceLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

bool IsNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
}

std::string LockFileName(std::string_view name) {
    std::string fileName;
    for (char c : name) fileName += IsNameCharacter(c) ? c : '_';
    return fileName + ".lock";
}

}  // namespace

std::string UserLockFolder() { return "/tmp/tervex-" + std::to_string(geteuid()); }

std::string InstanceLockPath(std::string_view name, const std::string& folder) {
    return folder + "/" + LockFileName(name);
}

CInstanceLock::CInstanceLock(std::string_view name) : CInstanceLock(name, UserLockFolder()) {}

CInstanceLock::CInstanceLock(std::string_view name, const std::string& folder)
    : lockPath(InstanceLockPath(name, folder)) {
    Take(name, folder);
}

void CInstanceLock::Take(std::string_view name, const std::string& folder) {
    // /tmp is shared by every user: the folder must be this user's own, and the lock
    // file in it too, or another user could hold or plant the lock.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return Fail(errno, "cannot make " + folder);
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return Fail(errno, folder + " is not a folder");
    struct stat info {};
    if (fstat(dir, &info) != 0 || info.st_uid != geteuid()) {
        close(dir);
        return Fail(EPERM, folder + " belongs to another user");
    }
    if ((info.st_mode & 077) != 0 && fchmod(dir, 0700) != 0) {
        const int error = errno;
        close(dir);
        return Fail(error, folder + " is open to other users");
    }
    // Not inherited by child programs, which must neither hold nor outlive the lock.
    fd = openat(dir, LockFileName(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    const int openError = errno;
    close(dir);
    if (fd < 0) return Fail(openError, "cannot open " + lockPath);
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid())
        return Fail(EPERM, lockPath + " is not this user's file");

    int result;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        lockState = State::Held;
        // A fresh time keeps cleaners of old files in /tmp away from a lock in use.
        futimens(fd, nullptr);
    } else if (errno == EWOULDBLOCK) {
        lockState = State::AlreadyExists;
    } else {
        Fail(errno, "cannot lock " + lockPath);
    }
}

CInstanceLock::~CInstanceLock() {
    // Closing the file releases the lock; the file stays for the next holder.
    if (fd >= 0) close(fd);
}

void CInstanceLock::Fail(int errorNumber, std::string why) {
    lockState = State::Failed;
    lockError = errorNumber;
    lockReason = std::move(why) + ": " + std::strerror(errorNumber);
    if (fd >= 0) close(fd);
    fd = -1;
}

}  // namespace platform
