// The boot loader's rule on the records it is sent: what is stored where, in which order,
// and that the checksum check and the identity come from what is stored, so that a
// downloader that leaves out, moves, reorders or doubles a record or a section fails.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "simulator/BootLoader.h"
#include "tests/device/TestImage.h"

namespace devicetest {
namespace {

using Records = std::vector<testimage::Record>;

// 40 main records (pages 0 and 1), then sections 1 to 4 of 3, 2, 1 and 2 records.
constexpr size_t kMain = 40, kSectionOne = 40, kSectionTwo = 43, kSectionThree = 45, kSectionFour = 46;

// The model and version given here are what VerifiedFirmware must report after a correct download.
testimage::Image SectionedImage() {
    auto image = testimage::Make("P6210-0A1C", "2.01", "ZOVA6210 Series", kMain);
    testimage::AddSections(image, {3, 2, 1, 2});
    return image;
}

// Copies records [from, to); for example, Slice(all, 43, 45) gives section 2's two records.
Records Slice(const Records& records, size_t from, size_t to) {
    return Records(records.begin() + static_cast<long>(from), records.begin() + static_cast<long>(to));
}

// Sends every record, then asks for the checksum check with the image's own values.
bool Verified(sim::CBootLoader& loader, const Records& sent, const testimage::Image& image) {
    // Each attempt starts from an erased store. Without the erase, records left from an earlier
    // case in the same loader could fill a gap and let a broken download pass.
    loader.Erase();
    // The result of each Download is ignored: a refused record simply goes unstored, and the
    // checksum check decides.
    for (const testimage::Record& r : sent) loader.Download(r.page, r.block, r.length, r.check, r.data, false);
    return loader.CheckCRC(image.checkLength, image.checksum);
}

// One named way of spoiling the download: it takes the full record list and returns what is
// actually sent.
struct Download {
    const char* what;
    std::function<Records(const Records&)> sent;
};

TEST(BootLoaderRule, OnlyTheRecordsInTheirPlacesAndOrderPassTheCheck) {
    const testimage::Image image = SectionedImage();
    const Records& all = image.records;
    const auto main = Slice(all, 0, kMain);
    const auto one = Slice(all, kSectionOne, kSectionTwo), two = Slice(all, kSectionTwo, kSectionThree);
    const auto three = Slice(all, kSectionThree, kSectionFour), four = Slice(all, kSectionFour, all.size());
    auto join = [](std::initializer_list<Records> parts) {
        Records joined;
        for (const Records& part : parts) joined.insert(joined.end(), part.begin(), part.end());
        return joined;
    };
    // Applies `change` to each of the 40 main records in a copy of the full list and leaves the
    // section records untouched.
    auto eachMain = [&](const std::function<void(testimage::Record&, size_t)>& change) {
        Records sent = all;
        for (size_t i = 0; i < kMain; ++i) change(sent[i], i);
        return sent;
    };

    sim::CBootLoader loader;
    // The complete, correct download must pass first; otherwise the failures below would prove
    // nothing.
    ASSERT_TRUE(Verified(loader, all, image));
    const auto firmware = loader.VerifiedFirmware(false);
    ASSERT_TRUE(firmware.has_value());
    EXPECT_EQ(firmware->model, "P6210-0A1C");
    EXPECT_EQ(firmware->version, "2.01");
    EXPECT_EQ(firmware->crc, image.checksum);

    const Download broken[] = {
        {"sections 2 to 4 left out", [&](const Records&) { return join({main, one}); }},
        {"sections in the header's order 1, 2, 4, 3", [&](const Records&) { return join({main, one, two, four, three}); }},
        {"section 2 sent twice", [&](const Records&) { return join({main, one, two, two, three, four}); }},
        {"section 4 on another page",
         [&](const Records&) {
             Records moved = four;
             // Only the page changes; block, data and check byte stay the same, so only the place
             // is wrong.
             for (auto& r : moved) r.page = 0xE5;
             return join({main, one, two, three, moved});
         }},
        {"a section record left out",
         [&](const Records& sent) { return join({main, one, Slice(sent, kSectionTwo, kSectionTwo + 1), three, four}); }},
        {"a main record left out",
         [&](const Records& sent) {
             Records less = sent;
             // Index 20 lies inside the main records, so every record after it moves up one place.
             less.erase(less.begin() + 20);
             return less;
         }},
        {"the last main record left out",
         [&](const Records& sent) {
             Records less = sent;
             // Index 39, the last main record, checks that the end of the main area is covered
             // too.
             less.erase(less.begin() + kMain - 1);
             return less;
         }},
        {"two main records after the first two swapped",
         [&](const Records& sent) {
             Records swapped = sent;
             // Both records still arrive, only in the wrong order.
             std::swap(swapped[5], swapped[6]);
             return swapped;
         }},
        {"a main record sent twice",
         [&](const Records& sent) {
             Records twice = sent;
             // A copy of record 7 goes in at index 8, right after the original.
             twice.insert(twice.begin() + 8, sent[7]);
             return twice;
         }},
        {"every main record to page 0, block 0",
         [&](const Records&) { return eachMain([](testimage::Record& r, size_t) { r.page = r.block = 0; }); }},
        {"page and block swapped",
         [&](const Records&) { return eachMain([](testimage::Record& r, size_t) { std::swap(r.page, r.block); }); }},
        {"every main record one page later",
         [&](const Records&) { return eachMain([](testimage::Record& r, size_t) { ++r.page; }); }},
        {"a refused record, then the right one",
         [&](const Records& sent) {
             Records again = sent;
             testimage::Record bad = sent[10];
             // Inverting every bit of the check byte spoils this copy. The download is still
             // expected to fail even though the correct record follows it.
             bad.check ^= 0xFF;
             again.insert(again.begin() + 10, bad);
             return again;
         }},
    };
    for (const Download& download : broken) {
        SCOPED_TRACE(download.what);
        // The same loader serves every case. Verified erases first, and after a failed check
        // VerifiedFirmware must report nothing.
        EXPECT_FALSE(Verified(loader, download.sent(all), image));
        EXPECT_FALSE(loader.VerifiedFirmware(false).has_value());
    }
}

// Firmware without a section table (a directory image's) leaves the extension flash to
// the downloader: sections it skips do not fail the check.
TEST(BootLoaderRule, WithoutASectionTableTheExtensionFlashIsNotChecked) {
    // No AddSections call follows, so this image has no section table.
    auto image = testimage::Make("LYRAN3400", "01_A0", "ZOVA3400 Series", 8);
    sim::CBootLoader loader;
    Records sent = image.records;
    // A default record with only its page set to an extension page and its check byte computed by
    // CheckByte.
    testimage::Record extension;
    extension.page = 0xE3;
    extension.check = testimage::CheckByte(extension);
    sent.push_back(extension);
    EXPECT_TRUE(Verified(loader, sent, image));
    EXPECT_TRUE(Verified(loader, image.records, image));
}

TEST(BootLoaderRule, AMainRecordBeyondThirtyTwoBlocksIsRefused) {
    sim::CBootLoader loader;
    loader.Erase();
    const uint8_t data[32] = {};
    // Block 32 is one past blocks 0 to 31 of a main page.
    EXPECT_FALSE(loader.Download(0, 32, 32, 0x55, data, false));
    loader.Erase();
    // After an erase, the same length, check byte and data are accepted at block 0 of page 1, so
    // only the block number caused the refusal above.
    EXPECT_TRUE(loader.Download(1, 0, 32, 0x55, data, false));
    EXPECT_TRUE(loader.Download(0xE2, 95, 32, 0x55, data, false)) << "extension pages hold more blocks";
}

}  // namespace
}  // namespace devicetest
