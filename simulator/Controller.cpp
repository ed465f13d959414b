/*
 * Simulates one controller answering device requests. Execute sorts each request by its ordinal
 * into the identity, boot-loader, companion-chip, panel-test or settings handler. Each handler
 * returns an Outcome: a reply plus any reports, a bus exit or an unplug. Whether the controller
 * runs its boot loader gates most groups, and only the constructor and Restart set that state;
 * Restart derives it from appValid after adopting any firmware the loader verified. Two small
 * state machines guard access: control bytes 0 then 1 unlock the 31FC loader, and access mode bit
 * 15 opens the chip operations, with exactly 0x8001 needed for block writes.
 */
#include "simulator/Controller.h"

#include <algorithm>
#include <cstring>

#include "device/OperationList.h"
#include "simulator/Reports.h"

namespace sim {
namespace {

using device::Ordinal;

// Missing arguments read as 0, so a short request acts as if it sent zeros. For DevGetSetOption
// this sets the option to 0.
int64_t Arg(const Request& request, size_t i) { return i < request.args.size() ? request.args[i] : 0; }
Ordinal Op(const Request& request) { return static_cast<Ordinal>(request.ordinal); }

Reply Name(const std::string& text) {
    Reply reply = Reply::Ok();
    // Names are cut to kNameBufferSize - 1 bytes.
    reply.data.assign(text.begin(), text.begin() + std::min<size_t>(text.size(), device::kNameBufferSize - 1));
    return reply;
}

Reply Value(int64_t value) {
    Reply reply = Reply::Ok();
    reply.values.push_back(value);
    return reply;
}

constexpr size_t kKeptUpdateRecords = 64;  // a loop test sends records without end

// Plain replies carry no events and keep the controller on the bus.
Outcome Done(Reply reply) { return Outcome{std::move(reply), {}, false}; }
Outcome Done(bool ok) { return Done(ok ? Reply::Ok() : Reply::Fail()); }

// Byte 0 is always the vendor report id, and the head bytes follow from byte 1.
Event MakeReport(EventKind kind, std::initializer_list<uint8_t> head) {
    Event event;
    event.kind = kind;
    event.report[0] = report::kVendorReportId;
    std::copy(head.begin(), head.end(), event.report.begin() + 1);
    return event;
}

void Put16(std::array<uint8_t, 64>& report, size_t at, uint16_t value) {
    report[at] = static_cast<uint8_t>(value);
    report[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

// Members are initialised in declaration order. family comes first, so the defaults for model,
// version and type can dereference it. An unknown family number falls back to 3500. Starting in
// the boot loader means no valid or verified application, and families without companion chips get
// zero chips.
CSimController::CSimController(const ControllerSpec& given)
    : family(FindFamily(given.family) ? FindFamily(given.family) : FindFamily(3500)),
      spec(given),
      model(given.model.empty() ? DefaultModel(*family) : given.model),
      version(given.version.empty() ? DefaultVersion(*family) : given.version),
      type(family->displayName),
      crc(given.crc),
      bootLoader(given.bootLoader),
      appValid(!given.bootLoader),
      verified(!given.bootLoader),
      parameters(family->parameterRule),
      chips(family->companionChips ? given.chips : 0),
      panel(given.rows, given.columns) {}

int CSimController::Kind() const {
    // The spec's unknownKind overrides both modes.
    if (spec.unknownKind) return kUnknownKind;
    if (!bootLoader) return family->applicationKind;
    return spec.variant31FC ? kVariant31FCKind : family->loaderKind;
}

uint16_t CSimController::VendorId() const { return bootLoader ? family->loaderVendorId : kMakerVendorId; }

uint16_t CSimController::ProductId() const {
    if (!bootLoader) return family->appProductId;
    // The 31FC loader enumerates as product 0x006F, whatever the family's loader product is.
    return spec.variant31FC ? 0x006F : family->loaderProductId;
}

Outcome CSimController::Execute(const Request& request) {
    switch (Op(request)) {
    case Ordinal::GetDevKind:
    case Ordinal::GetDevModelName:
    case Ordinal::GetDevTypeName:
    case Ordinal::GetDevVersionName:
    case Ordinal::GetDevModelNameEx:
    case Ordinal::GetDevInterfaceInfo:
    case Ordinal::DevQueryFirmwareStatus:
    case Ordinal::DevWriteControlByte:
    case Ordinal::DevIAPQueryVersion:
    case Ordinal::DevIAPQuerySupport:
        return Identity(request);
    case Ordinal::DevIAPQueryReady:
    case Ordinal::DevIAPInvalidAppInfo:
    case Ordinal::DevIAPEraseFirmware:
    case Ordinal::DevIAPDownloadBlock:
    case Ordinal::DevIAPCheckCRC:
    case Ordinal::DevIAPSetSecurityLockKey:
    case Ordinal::DevMCUReset:
    case Ordinal::DevWriteUpdateRecord:
        return Loader(request);
    case Ordinal::DevChipWriteRegisters:
    case Ordinal::DevChipReadRegisters:
    case Ordinal::DevChipTrigger:
    case Ordinal::DevChipSoftRestart:
    case Ordinal::DevReadHWParameter:
    case Ordinal::DevWriteHWParameter:
        // Chip and block operations exist only in the application of a companion-chip family.
        // Every group other than identity and loader is refused while the boot loader runs.
        return bootLoader || !family->companionChips ? Done(false) : Chips(request);
    case Ordinal::DevQueryChannelCount:
    case Ordinal::DevQueryMutualChannelCount:
    case Ordinal::DevStartShortTest:
    case Ordinal::DevStartMutualTest:
        return bootLoader ? Done(false) : PanelTests(request);
    default:
        return bootLoader ? Done(false) : Settings(request);
    }
}

Outcome CSimController::Identity(const Request& request) {
    switch (Op(request)) {
    case Ordinal::GetDevKind:
        return Done(Value(Kind()));
    case Ordinal::GetDevModelName:
        // In the boot loader the name comes from LoaderModel, which for chip families names the
        // chip line instead of the application model.
        return Done(Name(bootLoader ? LoaderModel(*family, model) : model));
    case Ordinal::GetDevModelNameEx:
        // Only argument 1 is accepted, and it answers with the stored model in either mode.
        return Done(Arg(request, 0) == 1 ? Name(model) : Reply::Fail());
    case Ordinal::GetDevTypeName:
        return Done(Name(type));
    case Ordinal::GetDevVersionName:
        return Done(Name(bootLoader ? "LOADER" : version));
    case Ordinal::GetDevInterfaceInfo: {
        Reply reply = Reply::Ok();
        reply.data.assign(device::kInterfaceInfoSize, 0);
        // Byte 1 carries the touch points and byte 10 the interface code.
        reply.data[1] = spec.touchPoints;
        reply.data[10] = spec.interfaceCode;
        return Done(reply);
    }
    case Ordinal::DevQueryFirmwareStatus: {
        // Argument 0 is the caller's buffer size and must hold the whole status.
        if (Arg(request, 0) < static_cast<int64_t>(device::kFirmwareStatusSize)) return Done(false);
        Reply reply = Reply::Ok();
        reply.data.assign(device::kFirmwareStatusSize, 0);
        bool running = !bootLoader && appValid;
        if (running) {
            size_t at = Kind() == 5 ? 6 : 12;  // the 3400 line keeps its check value earlier
            // The check value goes high byte first, at 6/7 for kind 5 and at 12/13 otherwise, and
            // only while a valid application runs.
            reply.data[at] = static_cast<uint8_t>(crc >> 8);
            reply.data[at + 1] = static_cast<uint8_t>(crc);
        }
        reply.data[0] = bootLoader ? family->loaderModeCode : family->appModeCode;
        // Byte 14 is 1 only for a running application that passed the loader's check.
        reply.data[14] = running && verified ? 1 : 0;
        return Done(reply);
    }
    case Ordinal::DevWriteControlByte: {
        int64_t value = Arg(request, 0);
        // Byte 0 always moves to stage 1, byte 1 reaches stage 2 only from stage 1 or 2, and any
        // other value resets to 0. So 0,1 gives 2; 1 alone gives 0; 0,1,1 stays at 2.
        controlStage = value == 0 ? 1 : (value == 1 && controlStage >= 1 ? 2 : 0);
        return Done(true);
    }
    case Ordinal::DevIAPQueryVersion: {
        if (LoaderLocked()) return Done(false);
        Reply reply = Reply::Ok();
        reply.values = {family->loaderMajor, family->loaderMinor};
        return Done(reply);
    }
    default:  // DevIAPQuerySupport
        return Done(spec.updateSupported && !LoaderLocked());
    }
}

Outcome CSimController::Loader(const Request& request) {
    switch (Op(request)) {
    case Ordinal::DevIAPSetSecurityLockKey:
        // Keys over 64 bytes are refused. The stored key stays until a restart clears it.
        if (request.data.size() > 64) return Done(false);
        sentKey.assign(request.data.begin(), request.data.end());
        return Done(true);
    case Ordinal::DevIAPInvalidAppInfo:
        // With a lock key configured, the last key sent must match it exactly, or the application
        // stays valid.
        if (!spec.lockKey.empty() && sentKey != spec.lockKey) return Done(Reply::Fail("security key required"));
        // The application keeps running. The boot loader takes over only at the next DevMCUReset,
        // because Restart derives bootLoader from appValid.
        appValid = false;
        return Done(true);
    case Ordinal::DevMCUReset:
        return Restart();
    case Ordinal::DevWriteUpdateRecord:
        if (!family->keepsUpdateRecord || request.data.size() != device::kUpdateRecordSize) return Done(false);
        // When 64 records are kept, the oldest is dropped before the new one is added.
        if (updateRecords.size() == kKeptUpdateRecords) updateRecords.erase(updateRecords.begin());
        // emplace_back returns the new zeroed array, which the record bytes then fill.
        std::copy(request.data.begin(), request.data.end(), updateRecords.emplace_back().begin());
        return Done(true);
    default:
        break;
    }
    // Past this point every operation needs the running boot loader, unlocked if it is the 31FC.
    if (!bootLoader || LoaderLocked()) return Done(false);  // the rest is the boot loader's
    switch (Op(request)) {
    case Ordinal::DevIAPQueryReady:
        loaderReady = true;
        return Done(true);
    case Ordinal::DevIAPEraseFirmware:
        // Erasing needs a DevIAPQueryReady since the last restart.
        if (!loaderReady) return Done(false);
        loader.Erase();
        appValid = false;
        return Done(true);
    case Ordinal::DevIAPDownloadBlock: {
        size_t length = static_cast<size_t>(Arg(request, 2));
        // Argument 2 is the data length and must match the bytes sent. Arguments 0, 1 and 3 go to
        // the loader narrowed to bytes.
        if (request.data.size() != length) return Done(false);
        bool ok = loader.Download(static_cast<uint8_t>(Arg(request, 0)), static_cast<uint8_t>(Arg(request, 1)),
                                  static_cast<uint8_t>(length), static_cast<uint8_t>(Arg(request, 3)),
                                  request.data.data(), corruptNext && Arg(request, 0) < CBootLoader::kFirstExtensionPage);
        // The corruption flag is passed only with argument 0 below kFirstExtensionPage. It stays
        // armed, and so reaches every such download, up to and including the first one the loader
        // accepts.
        if (ok && Arg(request, 0) < CBootLoader::kFirstExtensionPage) corruptNext = false;
        return Done(ok);
    }
    default:  // DevIAPCheckCRC
        return Done(loader.CheckCRC(static_cast<uint16_t>(Arg(request, 0)), static_cast<uint16_t>(Arg(request, 1))));
    }
}

// A reset starts the application when it is valid, else the boot loader. A download
// that passed its check becomes the application, with the identity the image carries.
Outcome CSimController::Restart() {
    if (bootLoader) {
        // The verified image is read before loader is replaced by a fresh one below.
        if (auto firmware = loader.VerifiedFirmware(family->companionChips)) {
            // An image without a model keeps the current model and type, but the version and check
            // value always follow the image.
            if (!firmware->model.empty()) {
                model = firmware->model;
                type = firmware->type;
            }
            version = firmware->version;
            crc = firmware->crc;
            appValid = verified = true;
        }
    }
    // From the application, a reset returns to the application unless DevIAPInvalidAppInfo cleared
    // appValid.
    bootLoader = !appValid;
    loader = CBootLoader();
    loaderReady = false;
    controlStage = 0;
    accessMode = 0;
    sentKey.clear();
    // Parameters, companion chips, panel and update records are left as they are.
    return Outcome{Reply::Ok(), {}, true};
}

Event CSimController::ModeReport() const {
    Event event = MakeReport(EventKind::Report, {3, report::kModeCode, report::kModeSubCode});
    event.report[report::kModeByte] = bootLoader ? family->loaderModeCode : family->appModeCode;
    return event;
}

Event CSimController::LinkLostReport() const {
    return MakeReport(EventKind::Report, {2, report::kLinkCode, 0x70, 3});
}

Outcome CSimController::Settings(const Request& request) {
    uint16_t index = static_cast<uint16_t>(Arg(request, 0));
    switch (Op(request)) {
    case Ordinal::DevSetReportMode:
        // Chip families need access mode bit 15 before the report mode can change.
        if (family->companionChips && !AccessOpen()) return Done(false);
        reportMode = static_cast<uint8_t>(Arg(request, 0));
        return Done(true);
    case Ordinal::DevSetAccessMode:
        // Any value is stored. Only bit 15 and the exact value 0x8001 matter to the chip
        // operations, and a restart clears the mode to 0.
        accessMode = index;
        return Done(true);
    case Ordinal::DevSetOperatingMode:
        operatingMode = static_cast<uint8_t>(Arg(request, 0));
        return Done(true);
    case Ordinal::DevGetParameter:
        // Indices 0 through kCheckIndex are accepted for both reading and writing.
        return Done(index <= kCheckIndex ? Value(parameters.Word(index)) : Reply::Fail());
    case Ordinal::DevSetParameter:
        if (index > kCheckIndex) return Done(false);
        parameters.SetWord(index, static_cast<uint16_t>(Arg(request, 1)));
        return Done(true);
    case Ordinal::DevGetTableParameter:
    case Ordinal::DevSetTableParameter: {
        uint16_t entry = static_cast<uint16_t>(Arg(request, 1));
        // Only the kFrequencyTable table exists. Argument 1 is the entry and argument 2 the value
        // to set.
        if (Arg(request, 0) != kFrequencyTable || entry > kCheckIndex) return Done(false);
        if (Op(request) == Ordinal::DevGetTableParameter) return Done(Value(parameters.TableWord(entry)));
        parameters.SetTableWord(entry, static_cast<uint16_t>(Arg(request, 2)));
        return Done(true);
    }
    case Ordinal::DevResetFirmware: {
        parameters.ResetInvalidSets();
        Outcome outcome = Done(true);
        // The mode report is sent only for families whose application mode code is nonzero.
        if (family->appModeCode) outcome.events.push_back(ModeReport());
        return outcome;
    }
    case Ordinal::DevResetDAC:
        dacCalibrated = family->hasDac;
        // Families without a DAC fail and stay uncalibrated.
        return Done(family->hasDac);
    case Ordinal::DevAutoCalibrate:
        panelCalibrated = true;
        return Done(true);
    case Ordinal::DevQueryWorkFrequency: {
        uint8_t entry = static_cast<uint8_t>(Arg(request, 0));
        if (entry >= 4) return Done(false);
        Reply reply = Reply::Ok();
        reply.data.assign(device::kWorkFrequencySize, 0);
        reply.data[0] = entry;
        // Entry 2, for example, reads parameter word 0xC6. Byte 1 takes its high byte, and byte 2
        // takes the low byte of table word 2.
        uint16_t tolerances = parameters.Word(static_cast<uint16_t>(0xC2 + 2 * entry));
        reply.data[1] = static_cast<uint8_t>(tolerances >> 8);
        reply.data[2] = static_cast<uint8_t>(parameters.TableWord(entry));
        return Done(reply);
    }
    case Ordinal::DevGetSetOption: {
        uint16_t word = index;
        if (word != 0xFFFF) option = word;  // 0xFFFF only asks
        return Done(Value(option));
    }
    default:
        return Done(Reply::Fail("not a controller operation"));
    }
}

Outcome CSimController::Chips(const Request& request) {
    // Every chip operation first needs access mode bit 15, as in 0x8000 or 0x8001.
    if (!AccessOpen()) return Done(false);
    uint8_t chip = static_cast<uint8_t>(Arg(request, 0));
    uint8_t first = static_cast<uint8_t>(Arg(request, 1));
    uint16_t count = static_cast<uint16_t>(Arg(request, 2));
    switch (Op(request)) {
    case Ordinal::DevChipWriteRegisters:
        // count is narrowed to 16 bits before it is compared with the data sent.
        return Done(request.data.size() == count && chips.Write(chip, first, count, request.data.data()));
    case Ordinal::DevChipReadRegisters: {
        Reply reply = Reply::Ok();
        reply.data.assign(count, 0);
        // A failed read discards the zeroed buffer and answers with a plain failure.
        return Done(chips.Read(chip, first, count, reply.data.data()) ? reply : Reply::Fail());
    }
    case Ordinal::DevChipTrigger:
        return Done(chips.Trigger(chip));
    case Ordinal::DevChipSoftRestart:
        chips.SoftRestart();
        return Done(true);
    case Ordinal::DevReadHWParameter: {
        uint16_t offset = static_cast<uint16_t>(Arg(request, 1)), length = static_cast<uint16_t>(Arg(request, 2));
        Reply reply = Reply::Ok();
        reply.data.assign(length, 0);
        // Only area 1 holds the block; argument 0 serves as the area here.
        return Done(chip == 1 && chips.ReadBlock(offset, length, reply.data.data()) ? reply : Reply::Fail());
    }
    default: {  // DevWriteHWParameter: area, offset, length, commit; a commit of 0 only checks
        uint16_t offset = static_cast<uint16_t>(Arg(request, 1)), length = static_cast<uint16_t>(Arg(request, 2));
        // Block writes need the exact access mode 0x8001, not just bit 15.
        if (chip != 1 || accessMode != 0x8001 || request.data.size() != length) return Done(false);
        // The write runs on a copy of the whole chip set. A commit of 0 therefore reports whether
        // the write is valid without changing the block or the restart flag.
        CCompanionChips trial = chips;
        bool ok = trial.WriteBlock(offset, length, request.data.data());
        if (ok && Arg(request, 3)) chips = trial;
        return Done(ok);
    }
    }
}

Outcome CSimController::PanelTests(const Request& request) {
    switch (Op(request)) {
    case Ordinal::DevQueryChannelCount:
    case Ordinal::DevQueryMutualChannelCount: {
        Reply reply = Reply::Ok();
        reply.values = {panel.Rows(), panel.Columns()};
        return Done(reply);
    }
    default:
        break;
    }
    bool isShort = Op(request) == Ordinal::DevStartShortTest;
    auto run = panel.Run(isShort ? PanelTest::Short : PanelTest::Mutual);
    if (!run) return Done(false);
    Outcome outcome = Done(true);
    uint8_t code = isShort ? report::kShortResultCode : report::kMutualResultCode;
    uint16_t sequence = 0;
    for (const PanelResult& result : run->results) {
        Event event = MakeReport(isShort ? EventKind::ShortResult : EventKind::MutualResult, {0x0A, code});
        // Sequence numbers start at 0 for each run and go little-endian into bytes 3 and 4.
        Put16(event.report, 3, sequence++);
        Put16(event.report, report::kFirstIndexAt, result.first);
        Put16(event.report, report::kSecondIndexAt, result.second);
        Put16(event.report, report::kValueAt, static_cast<uint16_t>(result.value));
        // Results go only to the requesting handle, not to every open handle as handle 0 would.
        event.handle = request.handle;
        outcome.events.push_back(event);
    }
    // The done report follows only when the run reports itself done.
    if (run->done) {
        Event done = MakeReport(isShort ? EventKind::ShortDone : EventKind::MutualDone, {0x02, code, 0xFF});
        done.handle = request.handle;
        outcome.events.push_back(done);
    }
    outcome.unplugs = run->unplugs;
    outcome.spacingMs = run->spacingMs;
    return outcome;
}

}  // namespace sim
