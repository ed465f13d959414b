// The post-update maintenance steps as operations of the page: each hands the page's
// state to its step in update/maintenance/.
#include "update/page/UpdatePage.h"

maintenance::CMaintenanceContext CUpdatePage::Maintenance() {
    return maintenance::CMaintenanceContext{deviceHandle, settings, resultLog, this, hardwareBlock, parameterFile};
}

int CUpdatePage::ResetParameters() {
    maintenance::CMaintenanceContext context = Maintenance();
    return maintenance::ResetParameters(context);
}

int CUpdatePage::RunAutoCalibration() {
    maintenance::CMaintenanceContext context = Maintenance();
    return maintenance::RunAutoCalibration(context);
}

int CUpdatePage::RunChipCalibration() {
    maintenance::CMaintenanceContext context = Maintenance();
    return maintenance::RunChipCalibration(context);
}

int CUpdatePage::CompareParameters() {
    maintenance::CMaintenanceContext context = Maintenance();
    return maintenance::CompareParameters(context);
}
