#include "platform/qt/QtPrompter.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

#include "platform/EventLoop.h"
#include "platform/qt/FileFilter.h"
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

// Shows `dialog` and runs the platform loop until it is finished or a quit request
// comes; true when the user finished it.
bool RunOpen(QDialog* dialog) {
    bool finished = false;
    QObject::connect(dialog, &QDialog::finished, [&finished] { finished = true; });
    dialog->open();
    LoopEnd end = RunLoopUntil([&finished] { return finished; });
    if (!finished) dialog->reject();  // hidden through the dialog, which Qt expects
    return end == LoopEnd::Done;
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
    QMessageBox box(BoxIconOf(request.icon), ToQString(request.caption), ToDisplayText(request.text),
                    question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, ownerWidget(request.owner));
    box.setTextFormat(Qt::PlainText);
    if (!request.owner) box.setWindowModality(Qt::ApplicationModal);
    bool answered = RunOpen(&box);
    if (!question) return IDOK;
    return answered && box.result() == QMessageBox::Yes ? IDYES : IDNO;
}

std::optional<std::string> CQtPrompter::ChooseFile(const OpenFileRequest& request) {
    QFileDialog dialog(ownerWidget(request.owner));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(QDir::current());
    dialog.setNameFilters(NameFilters(request.filter, request.initialName));
    if (!request.initialName.empty() && request.initialName.find_first_of("*?") == std::string::npos) {
        dialog.selectFile(ToQString(request.initialName));
    }
    if (!RunOpen(&dialog) || dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    QByteArray path = QFile::encodeName(dialog.selectedFiles().first());
    return std::string(path.constData(), static_cast<size_t>(path.size()));
}

}  // namespace platform::qt
