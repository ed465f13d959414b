#pragma once
// The About dialog (template 100): the program icon, its name and version, and OK.
#include "platform/Dialog.h"

namespace calibration {

class CAboutDlg : public platform::CDialog {
public:
    CAboutDlg();
};

}  // namespace calibration
