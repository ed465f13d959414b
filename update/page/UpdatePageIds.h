#pragma once
// Numbers the update page answers to: its dialog template, its controls, its timers
// and its own messages (both parameters 0).
#include <cstdint>

#include "platform/Window.h"

namespace update_page {

constexpr int kTemplateId = 129;
constexpr int kToolIconId = 128;

// Controls of the page, by what they show.
enum ControlId : int {
    kTypeText = 1000,            // controller type name (hidden)
    kModelText = 1001,           // controller model name
    kVersionText = 1002,         // controller firmware version
    kLoadImageButton = 1003,
    kImageNameText = 1004,
    kGoButton = 1005,
    kCrcText = 1006,             // controller firmware CRC
    kEraseProgress = 1007,
    kDownloadProgress = 1008,
    kErasePercentText = 1009,
    kDownloadPercentText = 1010,
    kLoaderMajorText = 1011,
    kLoaderMinorText = 1012,
    kFwUpdateText = 1013,        // whether the controller takes a firmware update
    kImageFamilyText = 1014,     // hidden
    kWaitProgress = 1015,        // seconds waited for the controller
    kImageModelText = 1016,
    kStatusText = 1017,          // the status line, shown through the banner (hidden)
    kLoopCountText = 1018,
    kImageVersionText = 1019,
    kImageCrcText = 1020,
    kImageTouchText = 1021,      // hidden
    kImageInterfaceText = 1022,  // hidden
    kVerifyButton = 1023,
    kEraseButton = 1024,
    kSupportTouchText = 1025,    // hidden
    kInterfaceText = 1026,       // hidden
    kBanner = 1027,
};

// Timers of the page.
enum TimerId : uint32_t {
    kEraseWaitTimer = 1,    // 1000 ms: controller back after the erase
    kDownloadWaitTimer = 2, // 1000 ms: controller back after the download
    kDevicePollTimer = 3,   // 3000 ms: looks for a controller while none is open
    kBannerTimer = 4,       // 200 ms: repaints the status banner
};
constexpr uint32_t kWaitTickMs = 1000;
constexpr uint32_t kDevicePollMs = 3000;
constexpr uint32_t kBannerMs = 200;

}  // namespace update_page

// The page's own messages.
constexpr uint32_t WM_UPDATE_FAILED = platform::kUserMessage + 0x101;   // 1281
constexpr uint32_t WM_DEVICE_REMOVED = platform::kUserMessage + 0x102;  // 1282
constexpr uint32_t WM_UPDATE_STEP = platform::kUserMessage + 0x104;     // 1284
static_assert(WM_UPDATE_FAILED == 1281 && WM_DEVICE_REMOVED == 1282 && WM_UPDATE_STEP == 1284);
