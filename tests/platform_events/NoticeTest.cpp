/*
 * Tests device-removal notices for handles. Each RegisterHandleNotice call links one window to one
 * handle and returns its own non-zero id. NotifyHandleRemoved, which may be called from another
 * thread, queues a notice for every registration of that handle. The loop then delivers it as a
 * device-change message whose data points to a HandleNoticeRecord. Ending a registration, or
 * destroying its window, also drops notices that are already queued for it. CNoticeProbe copies
 * each delivered record so the tests can inspect it after delivery.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/DeviceNotify.h"
#include "platform/headless/Headless.h"
#include "tests/platform_events/Probe.h"

using namespace platform;

namespace {

// Keeps the records of the removal notices a window receives.
class CNoticeProbe : public CProbe {
public:
    CNoticeProbe() {
        // Only the remove-complete event is kept. Data points to the record, which is copied into
        // the vector.
        reaction = [this](uint32_t message, uintptr_t event, intptr_t data) {
            if (message == kDeviceChangeMessage && event == kDeviceRemoveComplete) {
                records.push_back(*reinterpret_cast<const HandleNoticeRecord*>(data));
            }
        };
    }
    std::vector<HandleNoticeRecord> records;
};

}  // namespace

TEST(RemovalNotice, ReachesEachWindowThatRegisteredThatHandleOnly) {
    headless::CHeadlessBackend backend;
    CNoticeProbe page, dialog, other;
    // Two registrations of the same handle get different non-zero ids, and each record names the
    // one it belongs to.
    uintptr_t pageRegistration = RegisterHandleNotice(&page, 0x40);
    uintptr_t dialogRegistration = RegisterHandleNotice(&dialog, 0x40);
    RegisterHandleNotice(&other, 0x41);
    ASSERT_NE(pageRegistration, 0u);
    ASSERT_NE(pageRegistration, dialogRegistration);

    // The notice is queued from another thread; Drain delivers it afterwards on this one.
    std::thread library([] { NotifyHandleRemoved(0x40); });  // the device library's thread
    library.join();
    backend.Drain();

    ASSERT_EQ(page.records.size(), 1u);
    const HandleNoticeRecord& record = page.records[0];
    // The record carries a size of 44, the handle device type, the handle and the matching
    // registration id.
    EXPECT_EQ(record.size, 44u);
    EXPECT_EQ(record.deviceType, kDeviceTypeHandle);
    EXPECT_EQ(record.handle, 0x40u);
    EXPECT_EQ(record.registration, pageRegistration);
    ASSERT_EQ(dialog.records.size(), 1u);
    EXPECT_EQ(dialog.records[0].registration, dialogRegistration);
    // Registered only for handle 0x41, this window receives no message at all.
    EXPECT_TRUE(other.received.empty());
}

TEST(RemovalNotice, EndedRegistrationsGetNothingNotEvenANoticeAlreadyOnItsWay) {
    headless::CHeadlessBackend backend;
    CNoticeProbe page;
    uintptr_t registration = RegisterHandleNotice(&page, 0x40);
    NotifyHandleRemoved(0x40);
    UnregisterHandleNotice(registration);  // before the loop delivered it
    NotifyHandleRemoved(0x40);
    // Id 0 and an unknown id are ignored without effect.
    UnregisterHandleNotice(0);
    UnregisterHandleNotice(9999);
    // A zero handle or a null window is refused with id 0.
    EXPECT_EQ(RegisterHandleNotice(&page, 0), 0u);
    EXPECT_EQ(RegisterHandleNotice(nullptr, 0x40), 0u);
    backend.Drain();
    EXPECT_TRUE(page.records.empty());

    // A window that goes takes its registrations and its queued notices with it.
    CNoticeProbe survivor;
    auto gone = std::make_unique<CNoticeProbe>();
    RegisterHandleNotice(gone.get(), 0x50);
    RegisterHandleNotice(&survivor, 0x50);
    NotifyHandleRemoved(0x50);
    // The queued notice for the destroyed window is dropped. The survivor gets both notices, one
    // from before and one from after the reset.
    gone.reset();
    NotifyHandleRemoved(0x50);
    backend.Drain();
    EXPECT_EQ(survivor.records.size(), 2u);
}
