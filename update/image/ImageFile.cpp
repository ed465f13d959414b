#include "update/image/ImageFile.h"

namespace image {

ImageFile::ImageFile(const std::string& path) : file(std::fopen(path.c_str(), "rb")) {}

std::size_t ImageFile::ReadAt(std::int64_t offset, void* into, std::size_t size)
{
    if (!file || offset < 0 || fseeko(file.get(), static_cast<off_t>(offset), SEEK_SET) != 0)
        return 0;
    return ReadNext(into, size);
}

std::size_t ImageFile::ReadNext(void* into, std::size_t size)
{
    if (!file || size == 0)
        return 0;
    return std::fread(into, 1, size, file.get());
}

}  // namespace image
