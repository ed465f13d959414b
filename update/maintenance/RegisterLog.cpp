// The register log: what the controller held when it differed from the reference.
#include <cstdio>

#include "platform/system/FileText.h"
#include "platform/system/LocalTime.h"
#include "platform/system/ProgramPath.h"
#include "update/maintenance/Maintenance.h"
#include "update/maintenance/StepReport.h"

namespace maintenance {

void WriteRegisterLog(const CMaintenanceContext& page) {
    const platform::LocalTime now = platform::GetLocalTime();
    char name[32];
    std::snprintf(name, sizeof name, "REGLOG-%02d%02d%02d.chk", now.hour, now.minute, now.second);
    const auto bytes = page.parameters.Encode();
    // A log of the same second is replaced, but never left half-written.
    const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (platform::ReplaceFile(platform::BesideProgram(name), content))
        DebugLine("Write NG File Complete !");
    else
        DebugLine("Write NG File Fail !");
}

}  // namespace maintenance
