#pragma once
// Qt's widgets live on the GUI thread (the thread that made the application object);
// windows of other threads reach them through here.
#include <functional>

namespace platform::qt {

bool OnGuiThread();
// Runs `work` on the GUI thread and waits for it; at once when called there.
void OnGui(const std::function<void()>& work);

}  // namespace platform::qt
