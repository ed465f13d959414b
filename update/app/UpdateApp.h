#pragma once
// The update tool from process start to end: one copy at a time, the declaration gate,
// then the whole user interface as one modal sheet holding the update page. The exit
// code is that of the quit request that ended the sheet's run (0 when the user closed
// the window, refused a second copy or did not accept the declaration).
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Dialog.h"
#include "platform/system/InstanceLock.h"
#include "update/app/DeclarationWindow.h"

class CIniFile;

class CUpdateApp {
public:
    // Makes the update page (dialog 129); called after the declaration gate.
    using PageFactory = std::function<std::unique_ptr<platform::CPropertyPage>()>;

    explicit CUpdateApp(PageFactory makePage);
    ~CUpdateApp();

    // Runs start-up and the modal sheet; returns the process exit code. The instance
    // lock is kept until the object goes (the process end).
    int InitInstance();

    platform::CPropertySheet sheet;
    CIniFile* iniFile = nullptr;  // only while the declaration flag is read
    int32_t ShowDeclaration = 1;
    DeclarationWindow declaration;

private:
    bool TakeInstanceLock();
    void ReadDeclarationFlag();

    PageFactory makePage;
    std::unique_ptr<platform::CInstanceLock> instanceLock;
};
