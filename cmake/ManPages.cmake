# Manual pages of the commands and both programs, made at build time by help2man from
# their own --help and --version, so a page never says other than the program does.
find_program(TERVEX_HELP2MAN help2man)

# tervex_man_page(NAME FOLDER FILE DESCRIPTION [DEPENDS...]): build/man/NAME.1.gz from the
# --help and --version of the program FILE in FOLDER; its path joins the global property
# TERVEX_MAN_PAGES.
function(tervex_man_page name folder file description)
  if(NOT TERVEX_HELP2MAN)
    message(FATAL_ERROR "help2man is missing: scripts/bootstrap installs it")
  endif()
  set(page ${CMAKE_BINARY_DIR}/man/${name}.1)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    # help2man starts the program through the shell: started from its own folder as ./FILE,
    # a quote or a blank in the build's path cannot break that command line.
    COMMAND ${TERVEX_HELP2MAN} --no-info --section 1 --name ${description} --output ${page} ./${file}
    COMMAND gzip -9nf ${page}
    WORKING_DIRECTORY ${folder}
    DEPENDS ${ARGN}
    COMMENT "Writing the manual page ${name}.1"
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY TERVEX_MAN_PAGES ${page}.gz)
endfunction()
