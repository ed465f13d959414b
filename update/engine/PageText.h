#pragma once
// The texts the update page shows, one per text control, and small helpers for them.
// Discovery fills the controller's texts, the steps the rest; the page's data exchange
// moves them to the controls. Texts are 8-bit; only ASCII letters change case.
#include <string>
#include <string_view>

namespace engine {

struct PageTexts {
    // Current controller: discovery fills them, ForgetDevice resets them.
    std::string typeName;       // 1000
    std::string modelName;      // 1001
    std::string versionName;    // 1002
    std::string crc;            // 1006
    std::string loaderMajor;    // 1011
    std::string loaderMinor;    // 1012
    std::string fwUpdate;       // 1013
    std::string supportTouch;   // 1025
    std::string interfaceName;  // 1026
    // Target firmware: the chosen image's texts.
    std::string imageName;       // 1004
    std::string imageFamily;     // 1014
    std::string imageModel;      // 1016
    std::string imageVersion;    // 1019
    std::string imageCRC;        // 1020
    std::string imageTouch;      // 1021
    std::string imageInterface;  // 1022
    // Progress and status.
    std::string erasePercent;     // 1009
    std::string downloadPercent;  // 1010
    std::string statusLine;       // 1017, shown through the banner
    std::string loopText;         // 1018
};

std::string ToUpper(std::string_view text);
void MakeUpper(std::string& text);
bool Contains(std::string_view text, std::string_view part);
// The file name of a path: the part after its last '\' or '/', the whole text without one.
std::string_view FileNamePart(std::string_view path);
// A name buffer filled by the device library, read only up to its size.
std::string NameFromBuffer(const char* buffer, size_t size);

}  // namespace engine
