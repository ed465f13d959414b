#pragma once
// The Qt backend of the test process, made once by the test main (off screen).
#include "platform/qt/QtBackend.h"

platform::qt::CQtBackend& QtBackend();
// Whether the backend found a person to answer when it was made (before the test main
// took that part itself): false off screen, true with a display.
bool AnsweredWhenMade();
