/*
 * Writes harness files into one folder of the process's own. The folder is made on the first call,
 * under /dev/shm when that directory exists and otherwise in the system temporary directory. It is
 * a function-local static, so it is created once and removed with its contents when the process
 * exits.
 */
#include "fuzz/harnesses/ScratchFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "fuzz/harnesses/Check.h"

namespace fuzz {
namespace {

class CScratchFolder {
public:
    CScratchFolder()
    {
        const bool shm = std::filesystem::is_directory("/dev/shm");
        std::string pattern = (shm ? std::string("/dev/shm") : std::filesystem::temp_directory_path().string()) +
                              "/tervex-fuzz-XXXXXX";
        // mkdtemp fills in the XXXXXX of the buffer in place, so the path is taken from the
        // pattern afterwards.
        Check(mkdtemp(pattern.data()) != nullptr, "cannot make the scratch folder");
        path = pattern;
    }
    ~CScratchFolder()
    {
        std::error_code ignored;
        // The error_code form keeps a failed removal at exit from throwing.
        std::filesystem::remove_all(path, ignored);
    }

    std::string path;
};

}  // namespace

std::string WriteScratchFile(std::string_view name, Input bytes)
{
    static const CScratchFolder folder;
    std::string path = folder.path + "/" + std::string(name);
    // O_TRUNC replaces an earlier file of the same name.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Check(fd >= 0, "cannot write a scratch file");
    std::size_t done = 0;
    // write may take fewer bytes than asked, so it loops; a return of 0 or -1 fails the check.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        Check(n > 0, "cannot write a scratch file");
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return path;
}

}  // namespace fuzz
