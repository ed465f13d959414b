/*
 * Copies each sample image given on the command line into the corpus. The extension of its file
 * name picks a controller family, and that family's image layout picks the block_image or
 * directory_image harness.
 */
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "fuzz/seeds/Seeds.h"
#include "update/image/ControllerFamily.h"

namespace fuzz::seeds {

void WriteImageSeeds(const std::filesystem::path& corpus, const std::vector<std::filesystem::path>& images)
{
    for (const std::filesystem::path& image : images) {
        const image::ControllerFamily* family = image::FamilyByExtension(image.filename().string());
        // An extension with no family stops the seeding.
        if (!family)
            throw std::runtime_error("no family for the sample image " + image.string());
        std::ifstream in(image, std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        // Reading to the end sets eof and clears good, so only a failure other than reaching the
        // end throws, such as a file that would not open.
        if (!in.good() && !in.eof())
            throw std::runtime_error("cannot read " + image.string());
        const bool directory = family->layout == image::ImageLayout::Directory;
        WriteSeed(corpus, directory ? "directory_image" : "block_image", image.filename().string(), bytes);
    }
}

}  // namespace fuzz::seeds
