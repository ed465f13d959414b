/*
 * Implements the inspect command: it checks the FILE operand, picks the reader by the family its
 * extension names, reads the image into a LoadedImage and an ImageInfo, and on success prints the
 * layout, the image texts, the record counts of that layout and what a controller would report.
 * Output goes to standard output only when the image reads; a refusal puts only its reason on
 * standard error and returns the refused exit code.
 */
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/DebugOutput.h"
#include "platform/system/CommandLine.h"
#include "tools/image/Commands.h"
#include "tools/image/FirmwarePayload.h"
#include "update/image/ControllerFamily.h"
#include "update/image/ImageReader.h"

namespace image {
namespace {

void PrintTexts(const ImageInfo& info)
{
    std::printf("family: %s\nmodel: %s\nversion: %s\ninterface: %s\ntouch: %s\nchecksum: %s\n",
                info.family.c_str(), info.model.c_str(), info.version.c_str(), info.interfaceName.c_str(),
                info.touchPoints.c_str(), info.checksum.c_str());
}

void PrintBlockCounts(const BlockImageArea& area)
{
    std::printf("main records: %d\n", area.mainRecordsRead);
    for (int k = 1; k <= 4; ++k)
        std::printf("extension section %d: %d\n", k, area.sectionStored[k - 1]);
    std::printf("check length: 0x%04X\n", area.header.CheckLength());
}

void PrintDirectoryCounts(const DirectoryImageArea& area)
{
    std::printf("main records: %zu\n", area.MainRecords().size());
    for (int i = 0; i < area.SectionTotal(); ++i)
        std::printf("section %d: %zu %s\n", i, area.SectionRecords(i).size(),
                    area.sections[i].valid ? "valid" : "invalid");
    std::printf("sections downloaded: %s\n", area.SendsSections() ? "yes" : "no");
}

// What the controller reports after a verified download of this image: the identity
// block's model and version (or, without one, its own model and NOID), and as its CRC the
// image's checksum, which for the families that add extension section 1 includes it.
void PrintReported(const LoadedImage& image, const ControllerFamily& family, const ImageInfo& info)
{
    // The identity is read from the main records of the area that matches the family's layout, the
    // same area the counts above were printed from.
    const auto records = family.layout == ImageLayout::Directory ? image.directory.MainRecords()
                                                                 : image.block.MainRecords();
    const std::optional<FirmwareIdentity> identity = ReadIdentity(records);
    std::printf("reported model: %s\nreported version: %s\nreported CRC: %s\n",
                identity ? identity->model.c_str() : "unchanged (the image carries no identity)",
                identity ? identity->version.c_str() : "NOID", info.checksum.c_str());
}

}  // namespace

int RunInspect(const std::vector<std::string>& args)
{
    std::string path;
    if (const auto code = ReadFileOperand("tervex-image inspect", args, path))
        return *code;
    // The extension alone selects the family and so the reader; an unknown one is a usage error,
    // found before the file is touched.
    const ControllerFamily* family = FamilyByExtension(path);
    if (!family)
        return platform::UsageError("tervex-image inspect", "\"" + path + "\" is not a firmware image extension");
    if (const std::string problem = FileProblem(path); !problem.empty()) {
        std::fprintf(stderr, "tervex-image: %s: %s\n", path.c_str(), problem.c_str());
        return kExitRefused;
    }
    // An empty sink drops the readers' debug lines, so only the report reaches the output.
    platform::SetDebugSink([](std::string_view) {});  // the readers' log lines are the update tool's

    auto image = std::make_unique<LoadedImage>();
    ImageInfo info;
    bool headerErrorShown = false;
    ReadResult result{};
    // Stays "directory" unless the block branch replaces it with the header style it read.
    std::string_view layout = "directory";
    if (family->layout == ImageLayout::Directory) {
        result = ReadDirectoryImage(path, *image, info);
    } else {
        // The block reader prints its header errors through this callback; the flag keeps the
        // refusal reason from being printed a second time below.
        auto showHeaderError = [&](std::string_view text) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
            headerErrorShown = true;
        };
        result = ReadBlockImage(path, *image, info, {}, showHeaderError);
        layout = image->block.header.IsOldStyle() ? "block-old" : "block-new";
    }
    if (!result) {
        // The reason alone: a report of a refused image would be half a report.
        if (!headerErrorShown)
            std::fprintf(stderr, "tervex-image: %s: %.*s\n", path.c_str(), static_cast<int>(result.reason.size()),
                         result.reason.data());
        return kExitRefused;
    }

    // Reached only after a successful read, so standard output stays empty for a refused image.
    std::printf("result: ok\nlayout: %.*s\n", static_cast<int>(layout.size()), layout.data());
    PrintTexts(info);
    if (family->layout == ImageLayout::Directory)
        PrintDirectoryCounts(image->directory);
    else
        PrintBlockCounts(image->block);
    PrintReported(*image, *family, info);
    return kExitOk;
}

}  // namespace image
