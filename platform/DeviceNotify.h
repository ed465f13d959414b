#pragma once
// Removal notices for an open controller handle. A window registers the handle it
// holds; when the controller behind that handle leaves (reset, unplug, device console
// "remove"), the device library calls NotifyHandleRemoved and every window that
// registered that handle receives a device-change message whose data is the record
// below. Callable from any thread; delivery happens on the window's loop.
#include <cstdint>

namespace platform {

class CWindow;

constexpr uint32_t kDeviceChangeMessage = 0x0219;   // the system's device-change message
constexpr uint32_t kDeviceRemoveComplete = 0x8004;  // its event for a removed device
constexpr uint32_t kDeviceTypeHandle = 6;           // device type of a handle record

// The record handed with the removal event (its size field reads 44, as the system's).
struct HandleNoticeRecord {
    uint32_t size = 44;
    uint32_t deviceType = kDeviceTypeHandle;
    uint32_t reserved = 0;
    uintptr_t handle = 0;        // the controller handle that was registered
    uintptr_t registration = 0;  // the registration the notice belongs to
};

// Registers `window` for removal notices of `handle`; returns a non-zero registration.
uintptr_t RegisterHandleNotice(CWindow* window, uintptr_t handle);
// Ends a registration; unknown or zero registrations are ignored.
void UnregisterHandleNotice(uintptr_t registration);
// Called by the device library when the controller behind `handle` has left.
void NotifyHandleRemoved(uintptr_t handle);

}  // namespace platform
