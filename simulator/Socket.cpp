#include "simulator/Socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sim {
namespace {

// The address of the socket at `path`: the path itself when it fits a socket address,
// else "/proc/self/fd/N/NAME" through the socket's folder, held open while the address
// lives. Either way the socket file is the one at `path`.
class CSocketAddress {
public:
    explicit CSocketAddress(const std::string& path) {
        address.sun_family = AF_UNIX;
        const size_t slash = path.rfind('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (name.empty()) {
            problem = "unusable socket path '" + path + "': it names no file";
            return;
        }
        std::string reachable = path;
        if (!Fits(path)) {
            const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
            folderFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (folderFd < 0) {
                folderError = errno;
                return;
            }
            reachable = "/proc/self/fd/" + std::to_string(folderFd) + "/" + name;
            if (!Fits(reachable)) {
                problem = "unusable socket path '" + path + "': its file name is too long for a socket";
                return;
            }
        }
        std::memcpy(address.sun_path, reachable.c_str(), reachable.size() + 1);
    }
    ~CSocketAddress() {
        if (folderFd >= 0) ::close(folderFd);
    }
    CSocketAddress(const CSocketAddress&) = delete;
    CSocketAddress& operator=(const CSocketAddress&) = delete;

    // Empty unless the path names nothing a socket address can reach.
    const std::string& Problem() const { return problem; }
    // The error number of a folder that could not be opened, else 0.
    int FolderError() const { return folderError; }
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&address); }
    socklen_t Size() const { return sizeof address; }

private:
    bool Fits(const std::string& text) const { return text.size() < sizeof address.sun_path; }

    sockaddr_un address{};
    int folderFd = -1;
    int folderError = 0;
    std::string problem;
};

// A socket connected to `path`, or listening there; -1 with the reason in `why`.
int OpenSocket(const std::string& path, bool listening, std::string& why) {
    CSocketAddress address(path);
    if (!address.Problem().empty()) {
        why = address.Problem();
        return -1;
    }
    int fd = -1;
    if (address.FolderError() == 0) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && (listening ? ::bind(fd, address.Get(), address.Size()) == 0 && ::listen(fd, 16) == 0
                                  : ::connect(fd, address.Get(), address.Size()) == 0))
            return fd;
    }
    const std::string reason = std::strerror(address.FolderError() ? address.FolderError() : errno);
    if (fd >= 0) ::close(fd);
    why = listening ? "cannot listen on " + path + ": " + reason
                    : "no controller simulator at " + path + " (" + reason + "); is 'tervex-ctlsim serve' running?";
    return -1;
}

}  // namespace

int ConnectSocket(const std::string& path, std::string& why) { return OpenSocket(path, false, why); }

int ListenSocket(const std::string& path, std::string& why) { return OpenSocket(path, true, why); }

}  // namespace sim
