#pragma once
// The seed corpora, one folder per harness under the corpus folder, each written from
// what the project itself writes.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz::seeds {

void WriteFile(const std::filesystem::path& path, std::string_view bytes);
// Writes corpus/<harness>/<name>.
void WriteSeed(const std::filesystem::path& corpus, std::string_view harness, std::string_view name,
               std::string_view bytes);

// The sample images the build wrote, each to the harness of its layout.
void WriteImageSeeds(const std::filesystem::path& corpus, const std::vector<std::filesystem::path>& images);
// Settings files as the tests and the station lay them out and the update tool writes them,
// and the values they hold.
void WriteSettingsSeeds(const std::filesystem::path& corpus);
// Result reports of panel tests and the test logs the calibration tool writes from them.
void WriteCalibrationSeeds(const std::filesystem::path& corpus);
// Request streams as the device library sends them, and the daemon's replies and events.
void WriteDaemonSeeds(const std::filesystem::path& corpus);

}  // namespace fuzz::seeds
