# -DTERVEX_FUZZ=ON (with clang): the libFuzzer harnesses of the readers of outside bytes
# and their seed corpora, in a build folder of their own (scripts/fuzz). Every target of
# such a build carries the fuzzer's coverage and the sanitizers; build only `tervex_fuzzers`.
option(TERVEX_FUZZ "Build the libFuzzer harnesses (clang) instead of the programs" OFF)
if(TERVEX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TERVEX_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_subdirectory(${CMAKE_CURRENT_LIST_DIR} ${CMAKE_BINARY_DIR}/fuzz)
endif()
