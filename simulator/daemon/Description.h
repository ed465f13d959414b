#pragma once
// What the daemon simulates, from flags or a small description file. A controller is
// written as comma-separated key=value pairs, for example
//   family=3500,model=R3503-66,version=02_T9,crc=0x7C31
// keys: family, model, version, crc, loader (start in the boot loader: yes/no),
// variant=31fc, unknownkind=yes, lockkey, chips, rows, columns, update=no.
// A description file holds one item per line ('#' starts a comment):
//   controller <pairs>     another controller
//   other VID:PID          another HID device (hexadecimal ids)
//   delay MS               re-enumeration delay after a reset
#include <string>
#include <vector>

#include "simulator/Bus.h"

namespace sim {

struct OtherDevice {
    uint16_t vendorId, productId;
};

struct BusDescription {
    std::vector<ControllerSpec> controllers;
    std::vector<OtherDevice> others;
    uint32_t delayMs = kDefaultReenumerationMs;
};

bool ParseController(const std::string& text, ControllerSpec& spec, std::string& why);
bool ParseOther(const std::string& text, OtherDevice& other, std::string& why);
bool LoadDescription(const std::string& path, BusDescription& description, std::string& why);

}  // namespace sim
