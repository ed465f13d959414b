/*
 * Tells whether the current thread is the application object's thread, and hands work to that
 * thread with a blocking queued call when called from elsewhere.
 */
#include "platform/qt/GuiThread.h"

#include <QCoreApplication>
#include <QThread>

namespace platform::qt {

bool OnGuiThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

void OnGui(const std::function<void()>& work) {
    if (OnGuiThread()) {
        work();
        return;
    }
    // The call blocks until work finishes, so anything work captures by reference stays valid.
    QMetaObject::invokeMethod(QCoreApplication::instance(), work, Qt::BlockingQueuedConnection);
}

}  // namespace platform::qt
