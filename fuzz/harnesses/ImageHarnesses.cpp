// Both image readers as the update tool calls them when an image is loaded: the file from
// a supplier, the page's LoadedImage kept between loads, the acceptance check and the
// header error box. On success the counts the downloader sends must be the header's own,
// within the areas, with every record's length byte within its 32 data bytes; and a read
// of one layout must leave the other layout's area as it was.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/harnesses/Check.h"
#include "fuzz/harnesses/Harnesses.h"
#include "fuzz/harnesses/ScratchFolder.h"
#include "update/image/ImageReader.h"

namespace fuzz {
namespace {

constexpr uint8_t kUntouched = 0xA5;

// One image kept between reads, as the update tool keeps it; both areas are set to a known
// pattern before each read, so a read that relies on an empty area fails the same way
// every time. Reusing it spares a fresh allocation (and its page faults) per input.
image::LoadedImage& FreshImage()
{
    static const std::unique_ptr<image::LoadedImage> loaded = std::make_unique<image::LoadedImage>();
    std::memset(static_cast<void*>(&loaded->block), kUntouched, sizeof loaded->block);
    std::memset(static_cast<void*>(&loaded->directory), kUntouched, sizeof loaded->directory);
    return *loaded;
}

template <typename Area>
bool StillUntouched(const Area& area)
{
    static const std::vector<uint8_t> pattern(sizeof area, kUntouched);
    return std::memcmp(&area, pattern.data(), sizeof area) == 0;
}

// What the downloader reads of a record: its length byte says how many data bytes go.
void CheckSendable(std::span<const image::FirmwareRecord> records)
{
    for (const image::FirmwareRecord& record : records)
        Check(record.length <= image::kRecordDataLength, "a record to send has a length byte above 32");
}

void CheckInfo(const image::ImageInfo& info)
{
    Check(info.checksum.size() == 6 && info.checksum.starts_with("0x"), "the checksum text is not 0x%04X");
    Check(!info.family.empty(), "the family text is empty");
}

}  // namespace

void BlockImage(Input input)
{
    const std::string path = WriteScratchFile("image.35p", input);
    image::LoadedImage& loaded = FreshImage();
    image::ImageInfo info;
    int acceptCalls = 0, headerErrors = 0;
    // The operator's answer to the acceptance check: No for a file ending in 'N'.
    const bool operatorAccepts = input.empty() || input.back() != 'N';
    const image::ReadResult read = image::ReadBlockImage(
        path, loaded, info,
        [&](const image::ImageInfo& offered) {
            CheckInfo(offered);
            ++acceptCalls;
            return operatorAccepts;
        },
        [&](std::string_view text) {
            Check(text == image::kHeaderErrorText, "the header error shows another text");
            ++headerErrors;
        });
    Check(StillUntouched(loaded.directory), "reading a block image changed the directory area");
    Check(acceptCalls <= 1 && headerErrors <= 1 && acceptCalls + headerErrors <= 1,
          "the acceptance check or the header error came more than once, or both");
    Check(!read || acceptCalls == 0 || operatorAccepts, "an image the operator refused was loaded");
    if (!read)
        return;
    const image::BlockImageArea& area = loaded.block;
    const image::BlockImageHeader& header = area.header;
    CheckInfo(info);
    Check(header.IsOldStyle() == (acceptCalls == 0), "the acceptance check was skipped for a new-style header");
    Check(area.mainRecordsRead == header.MainRecordCount(), "success with main records missing");
    Check(static_cast<int>(area.MainRecords().size()) == header.MainRecordCount(),
          "success with more main records than the area holds");
    CheckSendable(area.MainRecords());
    for (int k = 1; k <= 4; ++k) {
        Check(static_cast<int>(area.Section(k).size()) == header.SectionCount(k),
              "success with an extension section larger than its room");
        CheckSendable(area.Section(k));
    }
}

void DirectoryImage(Input input)
{
    const std::string path = WriteScratchFile("image.34p", input);
    image::LoadedImage& loaded = FreshImage();
    image::ImageInfo info;
    const image::ReadResult read = image::ReadDirectoryImage(path, loaded, info);
    Check(StillUntouched(loaded.block), "reading a directory image changed the block area");
    if (!read)
        return;
    const image::DirectoryImageArea& area = loaded.directory;
    CheckInfo(info);
    Check(static_cast<int>(area.MainRecords().size()) == std::max(area.entries[1].RecordCount(), 0),
          "success with more main records than the area holds");
    CheckSendable(area.MainRecords());
    Check(area.SectionTotal() == area.header.SectionTotal(), "success with more sections than the area holds");
    for (int i = 0; i < area.SectionTotal(); ++i) {
        Check(static_cast<int>(area.SectionRecords(i).size()) == area.header.SectionCount(i),
              "success with a section larger than its room");
        CheckSendable(area.SectionRecords(i));
    }
}

}  // namespace fuzz
