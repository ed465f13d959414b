// What the steps of update/engine/ may ask of the page: its bars, buttons and timers by
// what they are for, mapped here to the page's own numbers.
#include "update/page/UpdatePage.h"

using namespace update_page;

namespace {

using Bar = engine::IStepPage::Bar;
using Timer = engine::IStepPage::Timer;

int BarId(Bar bar) {
    switch (bar) {
        case Bar::Erase: return kEraseProgress;
        case Bar::Download: return kDownloadProgress;
        case Bar::Wait: break;
    }
    return kWaitProgress;
}

struct PageTimer {
    uint32_t id;
    uint32_t intervalMs;
};

PageTimer TimerOf(Timer timer) {
    switch (timer) {
        case Timer::EraseWait: return {kEraseWaitTimer, kWaitTickMs};
        case Timer::DownloadWait: return {kDownloadWaitTimer, kWaitTickMs};
        case Timer::DevicePoll: break;
    }
    return {kDevicePollTimer, kDevicePollMs};
}

}  // namespace

void CUpdatePage::SetBarRange(Bar bar, int low, int high) { SetProgressRange(BarId(bar), low, high); }

void CUpdatePage::SetBarPos(Bar bar, int position) { SetProgressPos(BarId(bar), position); }

void CUpdatePage::SetBarStep(Bar bar, int step) { SetProgressStep(BarId(bar), step); }

void CUpdatePage::EnableButton(Button button, bool enabled) {
    EnableControl(button == Button::Go ? kGoButton : kLoadImageButton, enabled);
}

void CUpdatePage::StartStepTimer(Timer timer) {
    const PageTimer pageTimer = TimerOf(timer);
    StartTimer(pageTimer.id, pageTimer.intervalMs);
}

void CUpdatePage::StopStepTimer(Timer timer) { StopTimer(TimerOf(timer).id); }
