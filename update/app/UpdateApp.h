#pragma once
// The update tool from process start to end: one copy per user at a time, the
// declaration gate, then the whole user interface as one modal sheet holding the update
// page. The exit code is that of the quit request that ended the sheet's run; a window
// closed by the user gives the page's closing code (0 when there is none); a refused
// second copy, a lock that cannot be taken and a declaration not accepted give 0.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Dialog.h"
#include "platform/system/InstanceLock.h"
#include "update/app/DeclarationWindow.h"

class CIniFile;

class CUpdateApp {
public:
    // Makes the update page (dialog 129); called after the declaration gate.
    using PageFactory = std::function<std::unique_ptr<platform::CPropertyPage>()>;
    // The exit code of a run that ended without a quit request (the window was closed),
    // asked of the page before it goes.
    using ClosingCode = std::function<int(const platform::CPropertyPage&)>;

    explicit CUpdateApp(PageFactory makePage, ClosingCode closingCode = {});
    ~CUpdateApp();

    // Runs start-up and the modal sheet; returns the process exit code. The instance
    // lock is kept until the object goes (the process end).
    int InitInstance();

    platform::CPropertySheet sheet;
    CIniFile* iniFile = nullptr;  // only while the declaration flag is read
    int32_t ShowDeclaration = 1;
    DeclarationWindow declaration;
    // Where the instance lock lives: the user's lock folder; tests give a station its own.
    std::string lockFolder = platform::UserLockFolder();

private:
    bool TakeInstanceLock();
    void ReadDeclarationFlag();

    PageFactory makePage;
    ClosingCode closingCode;
    std::unique_ptr<platform::CInstanceLock> instanceLock;
};
