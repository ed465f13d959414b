/*
 * Registrations live in one map guarded by one mutex, keyed by an id that counts up from 1, which
 * leaves 0 free to mean failure. NotifyHandleRemoved posts one notice per registration of the
 * handle. At delivery the queue can ask NoticeStillRegistered whether that registration still
 * belongs to the window.
 */
#include "platform/DeviceNotify.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/MessageQueue.h"

namespace platform {
namespace {

struct Registration {
    CWindow* window = nullptr;
    uintptr_t handle = 0;
};

std::mutex mutex;
std::map<uintptr_t, Registration> registrations;
uintptr_t nextRegistration = 1;

bool Registered(uintptr_t registration, const CWindow* window) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = registrations.find(registration);
    return it != registrations.end() && it->second.window == window;
}

}  // namespace

uintptr_t RegisterHandleNotice(CWindow* window, uintptr_t handle) {
    // Returns 0 for a null window, a zero handle, or a window the queue does not report as live.
    if (!window || !handle || !queue::IsLive(window)) return 0;
    std::lock_guard<std::mutex> lock(mutex);
    uintptr_t registration = nextRegistration++;
    registrations[registration] = Registration{window, handle};
    return registration;
}

void UnregisterHandleNotice(uintptr_t registration) {
    std::lock_guard<std::mutex> lock(mutex);
    registrations.erase(registration);
}

namespace queue {

void UnregisterWindowNotices(const CWindow* window) {
    std::lock_guard<std::mutex> lock(mutex);
    // Drops every registration of the window, whatever handle it holds.
    std::erase_if(registrations, [window](const auto& entry) { return entry.second.window == window; });
}


bool NoticeStillRegistered(const HandleNoticeRecord& record, const CWindow* window) {
    return Registered(record.registration, window);
}

}  // namespace queue

void NotifyHandleRemoved(uintptr_t handle) {
    std::vector<std::pair<CWindow*, HandleNoticeRecord>> notices;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& [registration, entry] : registrations) {
            if (entry.handle != handle) continue;
            HandleNoticeRecord record;
            record.handle = handle;
            record.registration = registration;
            notices.emplace_back(entry.window, record);
        }
    }
    // Posts after the lock is released, so the queue is never entered with this mutex held. Two
    // windows registered for one handle each get their own record.
    for (const auto& [window, record] : notices) queue::PostNotice(window, record);
}

}  // namespace platform
