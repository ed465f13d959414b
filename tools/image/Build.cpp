#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>

#include "tools/image/Commands.h"
#include "tools/image/FirmwarePayload.h"
#include "tools/image/ImageWriter.h"
#include "update/image/ControllerFamily.h"
#include "update/image/LoadedImage.h"

namespace image {
namespace {

struct BuildOptions {
    std::string out;
    const ControllerFamily* family = FamilyByNumber(3500);
    bool oldStyle = false;
    std::optional<std::string> model;
    std::string version = "01_A0";
    bool identity = true;
    std::optional<std::string> headerModel;
    std::string headerVersion = "0001";
    char interfaceCode = 'U';
    char touchCode = 'a';
    std::optional<int> customer;
    std::optional<std::string> payloadFile;
    std::optional<long> records;
    std::optional<std::uint16_t> checksum;
    std::optional<std::vector<long>> sections;
    std::vector<long> directorySections = {2, 2};
    long directoryHeaderLength = kDirectoryHeaderSize;
    long seed = 1;
};

std::optional<long> ParseNumber(const std::string& text, long low, long high)
{
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 0);
    if (text.empty() || *end != '\0' || errno != 0 || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<std::vector<long>> ParseList(const std::string& text, long high)
{
    std::vector<long> values;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const auto value = ParseNumber(text.substr(at, comma - at), 0, high);
        if (!value)
            return std::nullopt;
        values.push_back(*value);
        at = comma + 1;
    }
    return values;
}

using Setter = std::function<std::string(BuildOptions&, const std::string&)>;

std::string Invalid(const char* option, const std::string& value)
{
    return std::string("invalid value \"") + value + "\" for " + option;
}

// Options taking a value; each setter returns "" or what is wrong.
const std::map<std::string, Setter>& ValueOptions()
{
    static const std::map<std::string, Setter> options = {
        {"--out", [](BuildOptions& o, const std::string& v) { o.out = v; return std::string(); }},
        {"--family", [](BuildOptions& o, const std::string& v) {
             const auto number = ParseNumber(v, 0, INT_MAX);
             o.family = number ? FamilyByNumber(static_cast<int>(*number)) : nullptr;
             return o.family ? std::string() : Invalid("--family", v);
         }},
        {"--style", [](BuildOptions& o, const std::string& v) {
             o.oldStyle = v == "old";
             return (v == "old" || v == "new") ? std::string() : Invalid("--style", v);
         }},
        {"--model", [](BuildOptions& o, const std::string& v) { o.model = v; return std::string(); }},
        {"--version", [](BuildOptions& o, const std::string& v) { o.version = v; return std::string(); }},
        {"--header-model", [](BuildOptions& o, const std::string& v) {
             o.headerModel = v;
             return v.size() <= 4 ? std::string() : Invalid("--header-model", v);
         }},
        {"--header-version", [](BuildOptions& o, const std::string& v) {
             o.headerVersion = v;
             return v.size() <= 4 ? std::string() : Invalid("--header-version", v);
         }},
        {"--interface", [](BuildOptions& o, const std::string& v) {
             o.interfaceCode = v.empty() ? '\0' : v[0];
             return (v.size() == 1 && v.find_first_of("URIC") == 0) ? std::string() : Invalid("--interface", v);
         }},
        {"--touch", [](BuildOptions& o, const std::string& v) {
             o.touchCode = v.empty() ? '\0' : v[0];
             return v.size() == 1 ? std::string() : Invalid("--touch", v);
         }},
        {"--customer", [](BuildOptions& o, const std::string& v) {
             if (v == "none") {
                 o.customer.reset();
                 return std::string();
             }
             const auto code = ParseNumber(v, -32768, 32767);
             o.customer = code ? std::optional<int>(static_cast<int>(*code)) : std::nullopt;
             return code ? std::string() : Invalid("--customer", v);
         }},
        {"--payload", [](BuildOptions& o, const std::string& v) { o.payloadFile = v; return std::string(); }},
        {"--records", [](BuildOptions& o, const std::string& v) {
             o.records = ParseNumber(v, 1, kBlockMainCapacity);
             return o.records ? std::string() : Invalid("--records", v);
         }},
        {"--checksum", [](BuildOptions& o, const std::string& v) {
             const auto value = ParseNumber(v, 0, 0xFFFF);
             o.checksum = value ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*value)) : std::nullopt;
             return value ? std::string() : Invalid("--checksum", v);
         }},
        {"--sections", [](BuildOptions& o, const std::string& v) {
             o.sections = ParseList(v, 96);
             return (o.sections && o.sections->size() == 4) ? std::string() : Invalid("--sections", v);
         }},
        {"--dir-sections", [](BuildOptions& o, const std::string& v) {
             const auto list = ParseList(v, kDirectorySectionRecords);
             if (list)
                 o.directorySections = *list;
             return (list && list->size() <= kDirectorySectionCapacity) ? std::string() : Invalid("--dir-sections", v);
         }},
        {"--dir-header-length", [](BuildOptions& o, const std::string& v) {
             const auto value = ParseNumber(v, -32768, 32767);
             o.directoryHeaderLength = value.value_or(0);
             return value ? std::string() : Invalid("--dir-header-length", v);
         }},
        {"--seed", [](BuildOptions& o, const std::string& v) {
             const auto value = ParseNumber(v, 0, INT_MAX);
             o.seed = value.value_or(0);
             return value ? std::string() : Invalid("--seed", v);
         }},
    };
    return options;
}

std::string ParseOptions(const std::vector<std::string>& args, BuildOptions& options)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--no-identity") {
            options.identity = false;
            continue;
        }
        const auto option = ValueOptions().find(args[i]);
        if (option == ValueOptions().end())
            return "unknown option \"" + args[i] + "\"";
        if (i + 1 == args.size())
            return args[i] + " needs a value";
        if (std::string problem = option->second(options, args[++i]); !problem.empty())
            return problem;
    }
    if (options.out.empty())
        return "--out FILE is required";
    if (options.payloadFile && options.records)
        return "--payload and --records exclude each other";
    return {};
}

// The bytes of the main records: identity block, payload (read or generated), filler.
std::string FirmwareFor(const BuildOptions& options, const FirmwareIdentity& identity, std::vector<std::uint8_t>& firmware)
{
    FirmwarePlan plan;
    if (options.identity) {
        if (std::string problem = IdentityProblem(identity); !problem.empty())
            return problem;
        plan.identity = identity;
    }
    plan.checksum = options.checksum;
    if (options.payloadFile) {
        std::ifstream in(*options.payloadFile, std::ios::binary);
        if (!in)
            return "cannot read payload file " + *options.payloadFile;
        plan.payload.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        const long fixed = (options.identity ? kIdentitySize : 0) + (options.checksum ? kChecksumReserve : 0);
        const long generated = options.records.value_or(64) * kRecordDataLength - fixed;
        if (generated < 0)
            return "--records must be at least " + std::to_string((fixed + kRecordDataLength - 1) / kRecordDataLength) +
                   " for the identity block and the checksum filler";
        plan.payload = GeneratedBytes(static_cast<std::size_t>(generated), static_cast<std::uint32_t>(options.seed));
        plan.minimumRecords = static_cast<std::size_t>(options.records.value_or(64));
    }
    firmware = FirmwareBytes(plan);
    return {};
}

std::string DefaultModel(const ControllerFamily& family)
{
    const std::string prefix(family.modelPrefix);
    return prefix + (prefix.ends_with('-') ? std::string("01") : std::to_string(family.number));
}

// Families 3510 to 6220 report their checksum with extension section 1 added.
bool ReportsSectionOneSum(const ControllerFamily& family) { return family.headerCode >= '6' && family.headerCode <= '9'; }

}  // namespace

int RunBuild(const std::vector<std::string>& args)
{
    BuildOptions options;
    auto fail = [](const std::string& problem, int code) {
        std::fprintf(stderr, "tervex-image build: %s\n", problem.c_str());
        return code;
    };
    if (std::string problem = ParseOptions(args, options); !problem.empty())
        return fail(problem + " (see tervex-image --help)", kExitUsage);
    const ControllerFamily& family = *options.family;
    const FirmwareIdentity identity{options.model.value_or(DefaultModel(family)), options.version,
                                    std::string(family.displayName)};
    std::vector<std::uint8_t> firmware;
    if (std::string problem = FirmwareFor(options, identity, firmware); !problem.empty())
        return fail(problem, kExitRefused);
    std::vector<FirmwareRecord> mainRecords = MainRecordsFor(firmware);
    const std::uint16_t checksum = FirmwareChecksumOf(mainRecords);
    const bool directory = family.layout == ImageLayout::Directory;
    const std::size_t mainCapacity = directory ? kDirectoryMainCapacity : kBlockMainCapacity;
    if (mainRecords.size() > mainCapacity)
        return fail(std::to_string(mainRecords.size()) + " main records, more than the " +
                    std::to_string(mainCapacity) + " a controller takes", kExitRefused);

    std::vector<std::uint8_t> file;
    std::uint16_t reportedCrc = checksum;
    std::string layout = "directory";
    if (directory) {
        DirectoryImagePlan plan;
        plan.headerLength = static_cast<int>(options.directoryHeaderLength);
        plan.mainRecords = std::move(mainRecords);
        for (std::size_t j = 0; j < options.directorySections.size(); ++j)
            plan.sections.push_back(GeneratedRecords(static_cast<std::uint8_t>(kExtensionPageBase + j),
                                                     static_cast<int>(options.directorySections[j]),
                                                     static_cast<std::uint32_t>(options.seed + 100 + j)));
        if (plan.sections.empty())
            return fail("a directory image needs at least one section", kExitUsage);
        file = WriteDirectoryImage(plan);
    } else {
        BlockImagePlan plan;
        plan.newStyle = !options.oldStyle;
        plan.familyCode = family.headerCode;
        plan.headerModel = options.headerModel.value_or(std::to_string(family.number));
        plan.headerVersion = options.headerVersion;
        plan.interfaceCode = options.interfaceCode;
        plan.touchCode = options.touchCode;
        plan.customerCode = options.customer;
        plan.mainRecords = std::move(mainRecords);
        const std::vector<long> counts = options.sections.value_or(
            ReportsSectionOneSum(family) ? std::vector<long>{4, 0, 0, 0} : std::vector<long>{0, 0, 0, 0});
        for (int k = 1; k <= 4; ++k) {
            if (counts[k - 1] > kBlockSectionCapacity[k - 1])
                return fail("extension section " + std::to_string(k) + " holds at most " +
                            std::to_string(kBlockSectionCapacity[k - 1]) + " records", kExitUsage);
            plan.sections[k - 1] = GeneratedRecords(static_cast<std::uint8_t>(kExtensionPageBase + k),
                                                    static_cast<int>(counts[k - 1]),
                                                    static_cast<std::uint32_t>(options.seed + k));
        }
        if (ReportsSectionOneSum(family))
            reportedCrc = static_cast<std::uint16_t>(checksum + SectionSumOf(plan.sections[0]));
        layout = plan.newStyle ? "block-new" : "block-old";
        file = WriteBlockImage(plan);
    }
    if (!SaveFile(options.out, file))
        return fail("cannot write " + options.out, kExitRefused);

    std::printf("wrote %s: %s, family %d, %zu main records, firmware checksum 0x%04X\n", options.out.c_str(),
                layout.c_str(), family.number, firmware.size() / kRecordDataLength, checksum);
    if (options.identity)
        std::printf("after a download the controller reports: model %s, version %s, CRC 0x%04X\n",
                    identity.model.c_str(), identity.version.c_str(), reportedCrc);
    else
        std::printf("after a download the controller reports: version NOID, CRC 0x%04X\n", reportedCrc);
    return kExitOk;
}

}  // namespace image
