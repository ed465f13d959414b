#pragma once
// The Qt backend of the test process, made once by the test main (off screen).
#include "platform/qt/QtBackend.h"

platform::qt::CQtBackend& QtBackend();
