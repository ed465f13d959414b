// Comparison with the reference file, the register log and the rewrite, against a
// simulated 3400 whose check words follow the same rule as the tool's.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/system/LocalTime.h"
#include "platform/system/ProgramPath.h"
#include "tests/maintenance/MaintenanceFixture.h"

using device::Ordinal;
using maintenance::ParameterFile;
namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes; a file that cannot be opened yields an empty vector.
std::vector<uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ParameterCompare : public maintenancetest::MaintenanceTest {
protected:
    ParameterCompare() : MaintenanceTest(3400) {
        // The process id keeps parallel test processes out of each other's folders, and the
        // program path points into the folder, so the reference file and the register log are both
        // found there.
        folder = fs::temp_directory_path() / ("tervex-compare-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        platform::SetProgramPath((folder / "TervexAutoUpdate").string());
        // A fixed clock makes the log name predictable: 09:05:07 gives REGLOG-090507.chk, and the
        // second run in the log test lands on the same name.
        platform::SetLocalTimeSource([this] { return now; });
        settings.reg = "Reference.chk";
        settings.autoRun = 1;  // the rewrite's boxes show whatever the silencing settings say
        settings.autoRetry = 1;
    }
    ~ParameterCompare() override {
        platform::SetProgramPath({});
        platform::SetLocalTimeSource({});
        fs::remove_all(folder);
    }

    // Both sets as the controller holds them, check words included.
    ParameterFile ControllerSets() {
        ParameterFile sets;
        // Index 0xFF of each set is its check word, which is why it is copied into the two check
        // fields below; a uint16_t counter lets `i <= 0xFF` end the loop.
        for (uint16_t i = 0; i <= 0xFF; ++i) {
            EXPECT_TRUE(device::DevGetParameter(handle, i, &sets.parameters[i]));
            EXPECT_TRUE(device::DevGetTableParameter(handle, 0x7A, i, &sets.frequencies[i]));
        }
        sets.parameterCheck = sets.parameters[0xFF];
        sets.frequencyCheck = sets.frequencies[0xFF];
        return sets;
    }
    // `size` writes only a prefix of the encoding, so the too-short cases can leave off the last
    // bytes, as in 1027 of 1028.
    void WriteReference(const ParameterFile& reference, size_t size = ParameterFile::kSize) {
        const auto bytes = reference.Encode();
        std::ofstream(folder / settings.reg, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), size);
    }
    int Run() {
        // Cleared here so the counts cover only the comparison, not the reads done by
        // ControllerSets().
        sent.clear();
        return maintenance::CompareParameters(Page());
    }
    fs::path Log() const { return folder / "REGLOG-090507.chk"; }
    size_t FilesInFolder() const { return std::distance(fs::directory_iterator(folder), fs::directory_iterator()); }

    fs::path folder;
    platform::LocalTime now{2026, 3, 14, 9, 5, 7};
};

TEST_F(ParameterCompare, MatchingReferencePassesAndTouchesNothing) {
    WriteReference(ControllerSets());
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(Debugged("[TervexUpdate] Compare TVC3400 FW Param PASS !\r\n"));
    EXPECT_FALSE(fs::exists(Log()));
    EXPECT_EQ(Sent(Ordinal::DevSetParameter) + Sent(Ordinal::DevSetTableParameter) + Sent(Ordinal::DevResetFirmware), 0u);
    // Only parameter words 0x40 to 0xFF are read, 192 of them, while all 256 frequency words are
    // read; the log test shows the unread words as 0.
    EXPECT_EQ(Sent(Ordinal::DevGetParameter), 192u);
    EXPECT_EQ(Sent(Ordinal::DevGetTableParameter), 256u);
}

TEST_F(ParameterCompare, OneFrequencyWordDifferingIsLoggedAndOnlyTheTableRewritten) {
    const ParameterFile controller = ControllerSets();
    ParameterFile reference = controller;
    reference.frequencies[10] += 1;
    // Recomputing the check word with the tool's own rule makes the reference consistent, so the
    // one changed word is what differs.
    reference.frequencyCheck = maintenance::ParameterCheckWord(maintenance::ComparedFrequencies(reference));
    WriteReference(reference);

    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(Debugged("[TervexUpdate] FreqCRC Fail!\r\n"));
    EXPECT_FALSE(Debugged("[TervexUpdate] ParamCRC Fail!\r\n"));
    EXPECT_TRUE(Debugged("[TervexUpdate] Compare TVC3400 FW Param FAIL !\r\n"));
    EXPECT_TRUE(Debugged("[TervexUpdate] Write NG File Complete !\r\n"));

    // The log holds what the controller had (unread words 0) and the reference's check words.
    const std::vector<uint8_t> log = FileBytes(Log());
    ASSERT_EQ(log.size(), ParameterFile::kSize);
    const ParameterFile logged = ParameterFile::Decode(std::span<const uint8_t, ParameterFile::kSize>(log));
    EXPECT_EQ(logged.frequencies[10], controller.frequencies[10]);
    EXPECT_EQ(logged.parameters[0x40], controller.parameters[0x40]);
    EXPECT_EQ(logged.parameters[0x3F], 0);
    EXPECT_EQ(logged.parameters[0xFF], 0);
    // The last four bytes of the log are the two check words, little-endian, parameter check
    // first.
    EXPECT_EQ(std::vector<uint8_t>(log.end() - 4, log.end()),
              (std::vector<uint8_t>{static_cast<uint8_t>(reference.parameterCheck), static_cast<uint8_t>(reference.parameterCheck >> 8),
                                    static_cast<uint8_t>(reference.frequencyCheck), static_cast<uint8_t>(reference.frequencyCheck >> 8)}));
    ASSERT_NE(reference.frequencyCheck, controller.frequencyCheck);

    EXPECT_EQ(Sent(Ordinal::DevSetParameter), 0u);
    EXPECT_EQ(Sent(Ordinal::DevSetTableParameter), 256u);
    EXPECT_EQ(Sent(Ordinal::DevResetFirmware), 1u);
    EXPECT_EQ(sent.back().ordinal, static_cast<uint16_t>(Ordinal::DevGetTableParameter));  // the read-back
    const ParameterFile after = ControllerSets();
    EXPECT_TRUE(std::ranges::equal(maintenance::ComparedFrequencies(after), maintenance::ComparedFrequencies(reference)));
    EXPECT_EQ(after.frequencies[0xFF], reference.frequencyCheck);  // the check word of the rewritten words
    EXPECT_EQ(after.parameters, controller.parameters);
}

TEST_F(ParameterCompare, CheckWordsAloneDifferingAreLoggedAndRestartedWithoutRewrite) {
    ParameterFile reference = ControllerSets();
    // Flipping only the check word leaves every data word equal: the run must log and reset but
    // write nothing.
    reference.parameterCheck ^= 0x0100;
    WriteReference(reference);
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(Debugged("[TervexUpdate] ParamCRC Fail!\r\n"));
    EXPECT_TRUE(Debugged("[TervexUpdate] Compare TVC3400 FW Param FAIL !\r\n"));
    EXPECT_TRUE(fs::exists(Log()));
    EXPECT_EQ(Sent(Ordinal::DevSetParameter) + Sent(Ordinal::DevSetTableParameter), 0u);
    EXPECT_EQ(Sent(Ordinal::DevResetFirmware), 1u);
}

TEST_F(ParameterCompare, RewriteIsReadBackAndAFailedOneIsShown) {
    struct Case {
        bool parameterDiffers;
        std::optional<Ordinal> fault;
        int result;
        const char* debugLine;
        const char* boxText;
    };
    const Case cases[] = {
        {true, std::nullopt, 1, nullptr, nullptr},
        {true, Ordinal::DevSetParameter, 0, "[TervexUpdate] Update Param1 Fail!\r\n", "Update Param Fail!\r\nPlease try again."},
        {false, Ordinal::DevSetTableParameter, 0, "[TervexUpdate] Update Freq Fail!\r\n", "Update Param2 Fail!\r\nPlease try again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.debugLine ? c.debugLine : "rewrite taken");
        // Every case runs against the same controller, so the simulator, debug lines and box count
        // are reset or noted before each one.
        Control(sim::Control::Clear);
        debugLines.clear();
        const size_t boxesBefore = Boxes().size();
        ParameterFile reference = ControllerSets();
        (c.parameterDiffers ? reference.parameters[0x90] : reference.frequencies[3]) += 7;
        WriteReference(reference);
        if (c.fault) Fault(*c.fault);
        EXPECT_EQ(Run(), c.result);
        if (!c.debugLine) {
            EXPECT_EQ(ControllerSets().parameters[0x90], reference.parameters[0x90]);
            EXPECT_EQ(Boxes().size(), boxesBefore);
            continue;
        }
        EXPECT_TRUE(Debugged(c.debugLine));
        EXPECT_EQ(Boxes().size(), boxesBefore + 1);
        EXPECT_TRUE(ShowedBox(boxesBefore, &pageWindow, c.boxText, "Error!", platform::BoxIcon::Error));
    }
}

TEST_F(ParameterCompare, SecondRunInTheSameSecondReplacesTheLog) {
    // Both runs use the same clock value and so the same log name; the second log must replace the
    // first, holding 0x2222.
    for (uint16_t word : {0x1111, 0x2222}) {
        ParameterFile reference = ControllerSets();
        WriteReference(reference);
        ASSERT_TRUE(device::DevSetParameter(handle, 0x50, word));  // differs from the reference
        EXPECT_EQ(Run(), 1);
        const std::vector<uint8_t> log = FileBytes(Log());
        ASSERT_EQ(log.size(), ParameterFile::kSize);
        // Each log word is stored little-endian at byte offset 2 × index, 0xA0 for word 0x50.
        EXPECT_EQ(log[2 * 0x50] | log[2 * 0x50 + 1] << 8, word);
    }
    EXPECT_EQ(FilesInFolder(), 2u);  // the reference and one log, no temporary file
}

TEST_F(ParameterCompare, RegisterLogThatCannotBeWrittenIsReportedAndTheRewriteGoesOn) {
    // A directory under the log's name makes writing the log fail while the rest of the run goes
    // on.
    fs::create_directory(Log());  // the log's name is taken by a folder
    ParameterFile reference = ControllerSets();
    reference.parameters[0x41] += 1;
    WriteReference(reference);
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(Debugged("[TervexUpdate] Write NG File Fail !\r\n"));
    EXPECT_EQ(ControllerSets().parameters[0x41], reference.parameters[0x41]);
    EXPECT_EQ(FilesInFolder(), 2u);  // the reference and the folder, no temporary file
}

TEST_F(ParameterCompare, FailedReadIsLoggedAndTheRunGoesOn) {
    const ParameterFile reference = ControllerSets();
    WriteReference(reference);
    Fault(Ordinal::DevGetParameter, 1);  // the read of word 0x40
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(std::count(debugLines.begin(), debugLines.end(), "[TervexUpdate] Load Parameter Fail !\r\n"), 1);
    EXPECT_EQ(Sent(Ordinal::DevGetParameter), 193u);  // every word, the check word and the read-back
    // The unread word counts as differing: the log shows it as 0 and the reference restores it.
    EXPECT_EQ(FileBytes(Log())[2 * 0x40], 0);
    EXPECT_EQ(Sent(Ordinal::DevSetParameter), 192u);
    EXPECT_EQ(ControllerSets().parameters, reference.parameters);
}

TEST_F(ParameterCompare, WithoutAUsableReferenceNothingIsWritten) {
    struct Case {
        std::string reg;
        std::optional<size_t> size;  // nothing: no file
        std::string line;
        bool logged;
    };
    // Missing file, empty name and short files all stop the comparison; only the short-file cases
    // also put the line into resultLog.
    const Case cases[] = {
        {"Reference.chk", std::nullopt, "[TervexUpdate] Compare File Not Found !\r\n", false},
        {"", std::nullopt, "[TervexUpdate] Compare File Not Found !\r\n", false},
        {"Reference.chk", 0, "[TervexUpdate] Compare File Too Short (0 of 1028 bytes), Not Compared !\r\n", true},
        {"Reference.chk", 1027, "[TervexUpdate] Compare File Too Short (1027 of 1028 bytes), Not Compared !\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        fs::remove(folder / "Reference.chk");
        debugLines.clear();
        resultLog.clear();
        settings.reg = "Reference.chk";
        ParameterFile reference = ControllerSets();
        // The reference differs from the controller, so any request sent in these cases would show
        // that the file was used anyway.
        reference.parameters[0x60] += 1;  // a whole file like this would be written to the controller
        if (c.size) WriteReference(reference, *c.size);
        // The name is changed only after the file is written, so in the empty-name case
        // Reference.chk exists but is not looked up.
        settings.reg = c.reg;
        EXPECT_EQ(Run(), 1);
        EXPECT_TRUE(Debugged(c.line));
        EXPECT_EQ(resultLog, c.logged ? c.line : "");
        EXPECT_EQ(Sent(Ordinal::DevSetParameter) + Sent(Ordinal::DevSetTableParameter) + Sent(Ordinal::DevResetFirmware), 0u);
        EXPECT_FALSE(fs::exists(Log()));
    }
}

}  // namespace
