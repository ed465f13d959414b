#include <cstdio>
#include <memory>
#include <string_view>

#include "platform/DebugOutput.h"
#include "tools/image/Commands.h"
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

}  // namespace

int RunInspect(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        std::fputs("usage: tervex-image inspect FILE\n", stderr);
        return kExitUsage;
    }
    const std::string& path = args[0];
    const ControllerFamily* family = FamilyByExtension(path);
    if (!family) {
        std::fprintf(stderr, "tervex-image: %s: not a firmware image extension\n", path.c_str());
        return kExitUsage;
    }
    platform::SetDebugSink([](std::string_view) {});  // the readers' log lines are the update tool's

    auto image = std::make_unique<LoadedImage>();
    ImageInfo info;
    bool headerErrorShown = false;
    ReadResult result{};
    std::string_view layout = "directory";
    if (family->layout == ImageLayout::Directory) {
        result = ReadDirectoryImage(path, *image, info);
    } else {
        auto showHeaderError = [&](std::string_view text) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
            headerErrorShown = true;
        };
        result = ReadBlockImage(path, *image, info, {}, showHeaderError);
        layout = image->block.header.IsOldStyle() ? "block-old" : "block-new";
    }
    if (!result && !headerErrorShown)
        std::fprintf(stderr, "tervex-image: %s: %.*s\n", path.c_str(), static_cast<int>(result.reason.size()),
                     result.reason.data());

    std::printf("result: %s\nlayout: %.*s\n", result ? "ok" : "refused", static_cast<int>(layout.size()), layout.data());
    PrintTexts(info);
    if (family->layout == ImageLayout::Directory)
        PrintDirectoryCounts(image->directory);
    else
        PrintBlockCounts(image->block);
    return result ? kExitOk : kExitRefused;
}

}  // namespace image
