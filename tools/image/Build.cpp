/*
 * Builds a firmware image file for `tervex-image build` from parsed options. RunBuild validates
 * the options, forms the identity the controller will report, and for block-layout families
 * generates the four extension sections first, because their counts and sums go into the section
 * table inside the firmware. FirmwareFor assembles the firmware bytes, MainRecordsFor cuts them
 * into main records, and a capacity check runs before BuildDirectoryImage or BuildBlockImage lays
 * out the file. The file is then saved and a summary is printed, including the CRC the controller
 * will show.
 */
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/system/CommandLine.h"
#include "tools/image/BuildOptions.h"
#include "tools/image/Commands.h"
#include "tools/image/FirmwarePayload.h"
#include "tools/image/ImageWriter.h"
#include "update/image/ControllerFamily.h"
#include "update/image/LoadedImage.h"

namespace image {
namespace {

using ExtensionSections = std::array<std::vector<FirmwareRecord>, 4>;

// The generated records of a block image's extension sections 1 to 4, section k on page 0xE0 + k.
ExtensionSections GenerateSections(const BuildOptions& options)
{
    // By default, families whose checksum adds section one get 4 records there and the other
    // sections stay empty. --sections replaces all four counts; ParseBuildOptions only accepts
    // exactly four.
    const long sectionOne = ChecksumAddsSectionOne(options.family->headerCode) ? 4 : 0;
    const std::vector<long> counts = options.sections.value_or(std::vector<long>{sectionOne, 0, 0, 0});
    ExtensionSections sections;
    // Section k goes on page kExtensionPageBase + k and is seeded with seed + k, so the same
    // options give the same bytes. For example, seed 1 seeds sections 1 to 4 with 2 to 5.
    for (int k = 1; k <= 4; ++k)
        sections[k - 1] = GeneratedRecords(static_cast<std::uint8_t>(kExtensionPageBase + k), static_cast<int>(counts[k - 1]),
                                           static_cast<std::uint32_t>(options.seed + k));
    return sections;
}

// The bytes of the main records: identity block, section table (block images), payload
// (read or generated), filler.
std::string FirmwareFor(const BuildOptions& options, const FirmwareIdentity& identity,
                        const std::optional<ExtensionSections>& sections, std::vector<std::uint8_t>& firmware)
{
    FirmwarePlan plan;
    // With --no-identity, plan.identity stays empty and the section table is left out too, even
    // for block images.
    if (options.identity) {
        if (std::string problem = IdentityProblem(identity); !problem.empty())
            return problem;
        plan.identity = identity;
        if (sections) {
            SectionTable table;
            // Each table entry holds the record count and the section sum of the generated
            // section, the same values WriteBlockImage puts in the header.
            for (std::size_t k = 0; k < table.size(); ++k)
                table[k] = {static_cast<std::uint16_t>((*sections)[k].size()), SectionSumOf((*sections)[k])};
            plan.sections = table;
        }
    }
    plan.checksum = options.checksum;
    // FileProblem is checked first so the message gives the specific reason; the stream check
    // after it covers an open that still fails.
    if (options.payloadFile) {
        if (const std::string problem = FileProblem(*options.payloadFile); !problem.empty())
            return "cannot read payload file " + *options.payloadFile + ": " + problem;
        std::ifstream in(*options.payloadFile, std::ios::binary);
        if (!in)
            return "cannot read payload file " + *options.payloadFile;
        plan.payload.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        // The fixed bytes are the identity block (64), the section table (32) and, with a
        // checksum, the 288-byte filler reserve. The generated payload fills the rest of the asked
        // record count. For example, with all three present, fixed is 384, and fewer records than
        // ceil(384 / kRecordDataLength) are refused.
        const long fixed = (plan.identity ? kIdentitySize : 0) + (plan.sections ? kSectionTableSize : 0) +
                           (options.checksum ? kChecksumReserve : 0);
        const long generated = options.records.value_or(64) * kRecordDataLength - fixed;
        if (generated < 0)
            return "--records must be at least " + std::to_string((fixed + kRecordDataLength - 1) / kRecordDataLength) +
                   " for the identity block and the checksum filler";
        plan.payload = GeneratedBytes(static_cast<std::size_t>(generated), static_cast<std::uint32_t>(options.seed));
        // The reserve is not part of the payload. minimumRecords makes FirmwareBytes pad with zero
        // records up to the asked count, and that zero filler is what it later raises to reach the
        // checksum.
        plan.minimumRecords = static_cast<std::size_t>(options.records.value_or(64));
    }
    // firmware is only set on success; every early return above leaves it untouched.
    firmware = FirmwareBytes(plan);
    return {};
}

// A prefix ending in '-' gets "01", any other prefix gets the family number. For example, "X-"
// gives "X-01", and "X" with family 3500 gives "X3500".
std::string DefaultModel(const ControllerFamily& family)
{
    const std::string prefix(family.modelPrefix);
    return prefix + (prefix.ends_with('-') ? std::string("01") : std::to_string(family.number));
}

struct BuiltImage {
    std::vector<std::uint8_t> file;
    std::string layout;
    // For block families whose checksum adds section one, this is more than the main records'
    // checksum; see BuildBlockImage.
    std::uint16_t reportedCrc;  // what the controller shows as its CRC after the download
};

// Directory section j goes on page kExtensionPageBase + j, so the first one is on the base page
// itself, unlike block sections which start at base + 1. It is seeded with seed + 100 + j. The
// reported CRC covers only the main records.
BuiltImage BuildDirectoryImage(const BuildOptions& options, std::vector<FirmwareRecord> mainRecords)
{
    DirectoryImagePlan plan;
    plan.headerLength = static_cast<int>(options.directoryHeaderLength);
    plan.mainRecords = std::move(mainRecords);
    for (std::size_t j = 0; j < options.directorySections.size(); ++j)
        plan.sections.push_back(GeneratedRecords(static_cast<std::uint8_t>(kExtensionPageBase + j),
                                                 static_cast<int>(options.directorySections[j]),
                                                 static_cast<std::uint32_t>(options.seed + 100 + j)));
    return {WriteDirectoryImage(plan), "directory", FirmwareChecksumOf(plan.mainRecords)};
}

BuiltImage BuildBlockImage(const BuildOptions& options, std::vector<FirmwareRecord> mainRecords,
                           ExtensionSections sections)
{
    const ControllerFamily& family = *options.family;
    BlockImagePlan plan;
    plan.newStyle = !options.oldStyle;
    plan.familyCode = family.headerCode;
    // Without --header-model the header carries the family number as text. The writer keeps at
    // most four of its characters.
    plan.headerModel = options.headerModel.value_or(std::to_string(family.number));
    plan.headerVersion = options.headerVersion;
    plan.interfaceCode = options.interfaceCode;
    plan.touchCode = options.touchCode;
    plan.customerCode = options.customer;
    plan.mainRecords = std::move(mainRecords);
    plan.sections = std::move(sections);
    const bool addsSectionOne = ChecksumAddsSectionOne(family.headerCode);
    std::uint16_t crc = FirmwareChecksumOf(plan.mainRecords);
    // The addition wraps at 16 bits. For example, a main checksum of 0xFF00 plus a section sum of
    // 0x0200 reports 0x0100.
    if (addsSectionOne)
        crc = static_cast<std::uint16_t>(crc + SectionSumOf(plan.sections[0]));
    return {WriteBlockImage(plan), plan.newStyle ? "block-new" : "block-old", crc};
}

}  // namespace

int RunBuild(const std::vector<std::string>& args)
{
    BuildOptions options;
    // Prints the problem under the command's name and passes the exit code through.
    auto fail = [](const std::string& problem, int code) {
        std::fprintf(stderr, "tervex-image build: %s\n", problem.c_str());
        return code;
    };
    platform::ParsedArguments parsed;
    if (const auto code = platform::ParseCommandLine({"tervex-image build", kUsage, BuildOptionList()}, args, parsed))
        return *code;
    // build takes options only, so any operand is a usage error.
    if (!parsed.operands.empty())
        return platform::UsageError("tervex-image build", "takes options only, not '" + parsed.operands[0] + "'");
    if (std::string problem = ParseBuildOptions(parsed.options, options); !problem.empty())
        return platform::UsageError("tervex-image build", problem);
    // After ParseBuildOptions succeeds, family is non-null: it was either named by a valid
    // --family or taken from the output extension.
    const ControllerFamily& family = *options.family;
    const FirmwareIdentity identity{options.model.value_or(DefaultModel(family)), options.version,
                                    std::string(family.displayName)};
    const bool directory = family.layout == ImageLayout::Directory;
    std::optional<ExtensionSections> sections;
    // Only block images get sections here. Directory images build theirs from directorySections
    // inside BuildDirectoryImage.
    if (!directory)
        sections = GenerateSections(options);
    std::vector<std::uint8_t> firmware;
    if (std::string problem = FirmwareFor(options, identity, sections, firmware); !problem.empty())
        return fail(problem, kExitRefused);
    std::vector<FirmwareRecord> mainRecords = MainRecordsFor(firmware);
    const std::uint16_t checksum = FirmwareChecksumOf(mainRecords);
    const std::size_t mainCapacity = directory ? kDirectoryMainCapacity : kBlockMainCapacity;
    // The capacity check runs before anything is written, so a refused build leaves no output
    // file.
    if (mainRecords.size() > mainCapacity)
        return fail(std::to_string(mainRecords.size()) + " main records, more than the " +
                    std::to_string(mainCapacity) + " a controller takes", kExitRefused);

    const BuiltImage built = directory ? BuildDirectoryImage(options, std::move(mainRecords))
                                       : BuildBlockImage(options, std::move(mainRecords), std::move(*sections));
    if (!SaveFile(options.out, built.file))
        return fail("cannot write " + options.out, kExitRefused);

    // firmware is always whole records, because FirmwareBytes pads it, so this division gives the
    // exact main record count.
    std::printf("wrote %s: %s, family %d, %zu main records, firmware checksum 0x%04X\n", options.out.c_str(),
                built.layout.c_str(), family.number, firmware.size() / kRecordDataLength, checksum);
    // Without an identity block the controller has nothing to report but NOID and the CRC.
    if (options.identity)
        std::printf("after a download the controller reports: model %s, version %s, CRC 0x%04X\n",
                    identity.model.c_str(), identity.version.c_str(), built.reportedCrc);
    else
        std::printf("after a download the controller reports: version NOID, CRC 0x%04X\n", built.reportedCrc);
    return kExitOk;
}

}  // namespace image
