#pragma once
// A lock by name that lets only one process of a user hold it: the station tools use
// it to refuse a second copy. It is a lock on a file in the user's runtime folder, so
// the system releases it when the holder ends in any way, a crash or kill included.
// Two locks of one name in the same process also exclude each other.
#include <string>
#include <string_view>

namespace platform {

class CInstanceLock {
public:
    enum class State {
        Held,           // this object holds the lock
        AlreadyExists,  // another holder has it
        Failed          // the lock file could not be opened; `error` tells why
    };

    explicit CInstanceLock(std::string_view name);
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    State state() const { return lockState; }
    int error() const { return lockError; }       // errno of a failed open
    const std::string& path() const { return lockPath; }

private:
    State lockState = State::Failed;
    int lockError = 0;
    int fd = -1;
    std::string lockPath;
};

// The file behind the lock of `name`: in $XDG_RUNTIME_DIR, else in /tmp with the
// user id in its name. Characters other than letters, digits, '-', '_' and '.' are
// replaced by '_'.
std::string InstanceLockPath(std::string_view name);

}  // namespace platform
