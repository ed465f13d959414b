# The harnesses as a library of plain functions: the fuzzers of a TERVEX_FUZZ build call
# them, and so do the regression tests of every build (tests/fuzz_regressions). Their
# names, as AllHarnesses() lists them: fuzz_<name>, corpus/<name>, regressions/<name>.
set(TERVEX_FUZZ_HARNESSES block_image directory_image profile setting_number mutual_grid test_log daemon_frames)
if(TARGET tervex_fuzz_harnesses)
  return()
endif()
file(GLOB harness_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/harnesses/*.cpp)
list(FILTER harness_sources EXCLUDE REGEX "/FuzzerEntry\\.cpp$")
add_library(tervex_fuzz_harnesses STATIC ${harness_sources})
target_include_directories(tervex_fuzz_harnesses PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tervex_fuzz_harnesses PUBLIC tervex_update_image tervex_update_settings
                      tervex_calibration_run tervex_testlog_reader tervex_simulator)
