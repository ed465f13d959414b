# The test harness (sourced, not run) of the end-to-end tests, the fault matrices and the
# main job: a station laid out from a build, the controller simulator, the update tool
# with a lock of its own, a screen, and the calibration window driven as an operator
# drives it. What the window shows them comes from the build (contract.sh).
#   source tests/harness/harness.sh BUILD
harness_folder=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ ! -f "$1/harness/contract.sh" ]; then
  echo "$1/harness/contract.sh is missing: build the project first (scripts/build)" >&2
  return 1
fi
# shellcheck source=/dev/null
source "$1/harness/contract.sh"
source "$harness_folder/../../tools/station/station.sh"
source "$harness_folder/simulator.sh"
source "$harness_folder/update-tool.sh"
source "$harness_folder/screen.sh"
source "$harness_folder/calibration-window.sh"
source "$harness_folder/installed.sh"
