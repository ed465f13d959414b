#include "tools/testlog/PictureApplication.h"

#include <cstdlib>

namespace testlog {
namespace {

QtMessageHandler qtHandler = nullptr;

// While Qt starts: its debug and info notes, and its notices about the per-user runtime
// folder (unset, or of other permissions), which a picture never uses, are left out.
// Every other message, and every message after the start, goes to Qt's own handler.
void StartUpHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    if (type == QtWarningMsg && message.startsWith("QStandardPaths: ")) return;
    qtHandler(type, context, message);
}

}  // namespace

CPictureApplication::CPictureApplication() {
    // The offscreen platform needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "tervex-testlog";
    static char* argv[] = {name, nullptr};
    qtHandler = qInstallMessageHandler(StartUpHandler);
    application = std::make_unique<QGuiApplication>(argc, argv);
    qInstallMessageHandler(qtHandler);
}

CPictureApplication::~CPictureApplication() = default;

}  // namespace testlog
