#pragma once
// A lock by name that lets only one process of a user hold it: the station tools use
// it to refuse a second copy. It is a lock on a file in the user's lock folder, so the
// system releases it when the holder ends in any way, a crash or kill included. Two
// locks of one name in the same process also exclude each other.
//
// The lock folder depends on the user id alone, never on the environment: a desktop
// session and a service of the same user share it, whatever XDG_RUNTIME_DIR they have.
#include <string>
#include <string_view>

namespace platform {

class CInstanceLock {
public:
    enum class State {
        Held,           // this object holds the lock
        AlreadyExists,  // another holder has it
        Failed          // the lock could not be made or taken; `reason` tells why
    };

    // The lock of `name` in the user's lock folder (UserLockFolder).
    explicit CInstanceLock(std::string_view name);
    // The lock of `name` in `folder`, which is made, checked and treated as the user's
    // lock folder (tests give each case a folder of its own).
    CInstanceLock(std::string_view name, const std::string& folder);
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    State state() const { return lockState; }
    int error() const { return lockError; }       // errno of the failed call, 0 otherwise
    const std::string& path() const { return lockPath; }
    const std::string& reason() const { return lockReason; }  // empty unless Failed

private:
    void Take(std::string_view name, const std::string& folder);
    void Fail(int errorNumber, std::string why);

    State lockState = State::Failed;
    int lockError = 0;
    int fd = -1;
    std::string lockPath;
    std::string lockReason;
};

// The user's lock folder, "/tmp/tervex-<user id>": made with mode 0700 when missing; a
// lock is taken there only when the folder is a real folder owned by the user (its mode
// is then narrowed to 0700 if it was wider).
std::string UserLockFolder();

// The file behind the lock of `name` in `folder`: "<folder>/<name>.lock", where
// characters other than letters, digits, '-', '_' and '.' are replaced by '_'.
std::string InstanceLockPath(std::string_view name, const std::string& folder = UserLockFolder());

}  // namespace platform
