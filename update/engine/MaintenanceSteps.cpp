// The page's state handed to the post-update maintenance steps in update/maintenance/.
#include "update/page/UpdatePage.h"

maintenance::CMaintenanceContext CUpdatePage::Maintenance() {
    return maintenance::CMaintenanceContext{deviceHandle, settings, resultLog, this, hardwareBlock, parameterFile};
}
