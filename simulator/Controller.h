#pragma once
// One simulated controller: identity, application firmware and boot loader, parameters,
// companion chips, panel and its update record. It answers the device operations that
// address it; the bus (Bus.h) owns handles, presence on the bus and event delivery.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "simulator/BootLoader.h"
#include "simulator/CompanionChips.h"
#include "simulator/Families.h"
#include "simulator/Panel.h"
#include "simulator/Parameters.h"
#include "simulator/Protocol.h"

namespace sim {

struct ControllerSpec {
    int family = 3500;
    bool variant31FC = false;  // the 31FC boot loader of family 3100 (kind 9)
    bool unknownKind = false;  // reports kind -1; its model is read with GetDevModelNameEx
    std::string model;         // empty: the family's default
    std::string version;
    uint16_t crc = 0x7C31;
    bool bootLoader = false;   // starts in its boot loader with no valid application
    bool updateSupported = true;
    std::string lockKey;       // when set, invalidating the application needs this key first
    int chips = 3;             // companion chips, for the families that carry them
    int rows = 36, columns = 64;
    uint8_t touchPoints = 10;
    uint8_t interfaceCode = 1;  // 1 USB, 2 UART, 3 I2C, 4 combo
};

// What an operation did besides its reply.
struct Outcome {
    Reply reply;
    std::vector<Event> events;  // handle 0: every open handle of the controller
    bool leavesBus = false;     // the controller restarts and re-enumerates
    bool unplugs = false;       // the controller is gone from the bus until it is plugged in again
    // The events come this far apart, the first this long after the operation, and an
    // unplug follows the last (a slow panel test); 0: all at once.
    uint32_t spacingMs = 0;
};

class CSimController {
public:
    explicit CSimController(const ControllerSpec& spec);

    const FamilyInfo& Family() const { return *family; }
    bool InBootLoader() const { return bootLoader; }
    int Kind() const;
    uint16_t VendorId() const;
    uint16_t ProductId() const;
    uint16_t ReleaseNumber() const { return 0x0100; }

    Outcome Execute(const Request& request);

    // Fault and observation hooks of the simulator's control commands.
    CPanel& Panel() { return panel; }
    void CorruptNextRecord() { corruptNext = true; }
    std::string StatusText() const;
    // The n-th update record received since power-on, the oldest kept first (n < 0: the last).
    std::string UpdateRecordText(int n = -1) const;
    Event LinkLostReport() const;

private:
    Outcome Identity(const Request& request);
    Outcome Loader(const Request& request);
    Outcome Settings(const Request& request);
    Outcome Chips(const Request& request);
    Outcome PanelTests(const Request& request);
    Outcome Restart();
    Event ModeReport() const;
    bool AccessOpen() const { return accessMode & 0x8000; }
    // The 31FC boot loader answers loader requests only after the control bytes 0, then 1.
    bool LoaderLocked() const { return bootLoader && spec.variant31FC && controlStage < 2; }

    const FamilyInfo* family;
    ControllerSpec spec;
    std::string model, version, type;
    uint16_t crc;
    bool bootLoader;
    bool appValid;
    bool verified;  // the running application passed the loader's check
    CBootLoader loader;
    bool loaderReady = false;
    bool corruptNext = false;
    std::string sentKey;
    CParameters parameters;
    CCompanionChips chips;
    CPanel panel;
    std::vector<std::array<uint8_t, 52>> updateRecords;  // every record received, the last one in force
    uint8_t reportMode = 1, operatingMode = 0;
    int controlStage = 0;  // 1 after control byte 0, 2 after 0 then 1
    uint16_t accessMode = 0, option = 0x00A5;
    bool dacCalibrated = false, panelCalibrated = false;
};

}  // namespace sim
