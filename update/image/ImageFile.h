#pragma once
// A firmware image file opened for binary reading, read at explicit offsets.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace image {

class ImageFile {
public:
    explicit ImageFile(const std::string& path);
    bool IsOpen() const { return file != nullptr; }

    // Reads up to size bytes at offset (a negative offset reads nothing) and returns the
    // count read; further reads go on from where this one ended.
    std::size_t ReadAt(std::int64_t offset, void* into, std::size_t size);
    std::size_t ReadNext(void* into, std::size_t size);
    // True when all size bytes could be read at offset.
    bool ReadExactly(std::int64_t offset, void* into, std::size_t size) { return ReadAt(offset, into, size) == size; }

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<char[]> buffer;  // released after the stream (declared first)
    std::unique_ptr<std::FILE, Closer> file;
    std::int64_t position = 0;  // seeking only when needed keeps the stream's buffer
};

}  // namespace image
