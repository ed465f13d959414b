#include "update/image/ImageFile.h"

namespace image {

namespace {

// Sections and entries are read in small pieces; one large buffer keeps that to a
// few system calls per image.
constexpr std::size_t kBufferSize = 16 * 1024;

}  // namespace

ImageFile::ImageFile(const std::string& path) : file(std::fopen(path.c_str(), "rb"))
{
    if (file) {
        buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
        std::setvbuf(file.get(), buffer.get(), _IOFBF, kBufferSize);
    }
}

std::size_t ImageFile::ReadAt(std::int64_t offset, void* into, std::size_t size)
{
    if (!file || offset < 0)
        return 0;
    if (offset != position) {
        if (fseeko(file.get(), static_cast<off_t>(offset), SEEK_SET) != 0)
            return 0;
        position = offset;
    }
    return ReadNext(into, size);
}

std::size_t ImageFile::ReadNext(void* into, std::size_t size)
{
    if (!file || size == 0)
        return 0;
    const std::size_t got = std::fread(into, 1, size, file.get());
    position += static_cast<std::int64_t>(got);
    return got;
}

}  // namespace image
