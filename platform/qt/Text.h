#pragma once
// The programs hold text as 8-bit bytes: UTF-8 where it is valid, otherwise each byte
// is one Latin-1 character, so no byte is ever lost or misread.
#include <QString>
#include <string>

namespace platform::qt {

QString ToQString(const std::string& text);
// Line breaks as the programs write them ("\r\n") become plain line feeds.
QString ToDisplayText(const std::string& text);

}  // namespace platform::qt
