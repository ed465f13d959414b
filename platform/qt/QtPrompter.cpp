#include "platform/qt/QtPrompter.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <atomic>
#include <type_traits>

#include "platform/Backend.h"
#include "platform/EventLoop.h"
#include "platform/qt/FileFilter.h"
#include "platform/qt/GuiThread.h"
#include "platform/qt/Text.h"

namespace platform::qt {
namespace {

QMessageBox::Icon BoxIconOf(BoxIcon icon) {
    switch (icon) {
    case BoxIcon::Information: return QMessageBox::Information;
    case BoxIcon::Warning:
    case BoxIcon::Exclamation: return QMessageBox::Warning;
    case BoxIcon::Error: return QMessageBox::Critical;
    case BoxIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QString FilterEntry(const std::string& description, const std::string& patterns) {
    QStringList single;
    for (const std::string& pattern : SplitPatterns(patterns)) single << ToQString(pattern);
    return ToQString(description) + QStringLiteral(" (") + single.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Makes a dialog with `make` on the GUI thread, shows it and runs the calling thread's
// platform loop until the dialog is finished, or gone with its owner, or a quit request
// comes; then `read` takes the answer on the GUI thread and the dialog goes. True when
// the user finished it. The user's answer is a Qt event, not a platform message, so it
// must wake the loop itself: before any other window exists nothing else ever would.
template <class Make, class Read>
bool RunOpen(Make make, Read read) {
    using Dialog = std::remove_pointer_t<std::invoke_result_t<Make>>;
    std::atomic<bool> finished{false};
    auto finish = [&finished] {
        finished = true;
        Backend().Wake();
    };
    QPointer<Dialog> dialog;
    OnGui([&] {
        dialog = make();
        QObject::connect(dialog, &QDialog::finished, finish);
        QObject::connect(dialog, &QObject::destroyed, finish);
        dialog->open();
    });
    LoopEnd end = RunLoopUntil([&finished] { return finished.load(); });
    bool gone = false;
    OnGui([&] {
        gone = !dialog;
        if (gone) return;
        if (!finished) dialog->reject();  // hidden through the dialog, which Qt expects
        read(*dialog);
        delete dialog.data();
    });
    return end == LoopEnd::Done && !gone;
}

}  // namespace

QStringList NameFilters(const std::string& filter, const std::string& initialName) {
    QStringList filters;
    if (initialName.find_first_of("*?") != std::string::npos && !SplitPatterns(initialName).empty()) {
        filters << FilterEntry(initialName, initialName);
    }
    for (const FileFilterEntry& entry : ParseFileFilter(filter)) filters << FilterEntry(entry.description, entry.patterns);
    return filters;
}

int CQtPrompter::Ask(const MessageBoxRequest& request) {
    bool question = request.buttons == BoxButtons::YesNo;
    bool yes = false;
    bool answered = RunOpen(
        [&] {
            auto* box = new QMessageBox(BoxIconOf(request.icon), ToQString(request.caption), ToDisplayText(request.text),
                                        question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                                        ownerWidget(request.owner));
            box->setTextFormat(Qt::PlainText);
            if (!request.owner) box->setWindowModality(Qt::ApplicationModal);
            return box;
        },
        [&yes](QMessageBox& box) { yes = box.result() == QMessageBox::Yes; });
    if (!question) return IDOK;
    return answered && yes ? IDYES : IDNO;
}

std::optional<std::string> CQtPrompter::ChooseFile(const OpenFileRequest& request) {
    QStringList chosen;
    bool answered = RunOpen(
        [&] {
            auto* dialog = new QFileDialog(ownerWidget(request.owner));
            dialog->setOption(QFileDialog::DontUseNativeDialog);
            dialog->setOption(QFileDialog::HideNameFilterDetails);
            dialog->setAcceptMode(QFileDialog::AcceptOpen);
            dialog->setFileMode(QFileDialog::ExistingFile);
            dialog->setDirectory(QDir::current());
            dialog->setNameFilters(NameFilters(request.filter, request.initialName));
            if (!request.initialName.empty() && request.initialName.find_first_of("*?") == std::string::npos) {
                dialog->selectFile(ToQString(request.initialName));
            }
            return dialog;
        },
        [&chosen](QFileDialog& dialog) {
            if (dialog.result() == QDialog::Accepted) chosen = dialog.selectedFiles();
        });
    if (!answered || chosen.isEmpty()) return std::nullopt;
    QByteArray path = QFile::encodeName(chosen.first());
    return std::string(path.constData(), static_cast<size_t>(path.size()));
}

}  // namespace platform::qt
