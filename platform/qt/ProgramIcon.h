#pragma once
// Window icons by resource id. The programs carry one icon, resource 128; the station
// tools draw it rather than ship an image file.
#include <QIcon>

namespace platform::qt {

constexpr int kProgramIconId = 128;

// The icon of `resourceId`: the program icon for 128, none for 0, and the platform's
// standard application icon for any other id.
QIcon ProgramIcon(int resourceId);

}  // namespace platform::qt
