/*
 * Reads a file whole with raw read calls that are retried on EINTR. A file is replaced by writing
 * a fresh, exclusively created temporary file beside it, copying the old mode, syncing it and
 * renaming it over the target. WriteAll loops over partial writes. FolderOf and SyncFolder then
 * flush the containing folder so that the rename survives a crash.
 */
#include "platform/system/FileText.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        ssize_t written = write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than asked, so the rest goes out on the next pass.
        content.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // "/a" gives "/", "a/b" gives "a" and "b" gives ".".
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the rename itself durable; a failure here loses nothing already renamed.
void SyncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& content, int& error) {
    content.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    char buffer[8192];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = errno;
            close(fd);
            return false;
        }
        if (got == 0) break;
        content.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    error = 0;
    return true;
}

bool ReplaceFile(const std::string& path, std::string_view content) {
    // The counter is shared by every call and thread, so two replacements in one process pick
    // different temporary names.
    static std::atomic<unsigned> counter{0};
    struct stat existing{};
    bool hadFile = stat(path.c_str(), &existing) == 0;

    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        // O_EXCL makes an existing name fail with EEXIST, and the loop then tries the next counter
        // value; any other error ends the call at once.
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    // The mask 07777 keeps the permission, setuid, setgid and sticky bits without the file-type
    // bits; the mode is set before fsync so it is flushed with the content.
    bool ok = WriteAll(fd, content) && (!hadFile || fchmod(fd, existing.st_mode & 07777) == 0) && fsync(fd) == 0;
    // close runs even after a failed step, so the descriptor is released on every path.
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    SyncFolder(FolderOf(path));
    return true;
}

}  // namespace platform
