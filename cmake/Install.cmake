# Installing the station tools on a station PC, and the Debian package made of that
# (`scripts/package`, or `cpack` in a built tree).
#
# Everything a station folder is laid out from stays together in one folder of its own,
# because the programs find their libraries ($ORIGIN), the device console and the images
# beside themselves: the programs, CtlBridge and the platform library, devcon.exe, the
# images and the layout script station.sh. The commands people start are relative links
# (or the `tervex-station` script) on the PATH; the menu entries start the programs of the
# station that `tervex-station init` lays out by default.
include(${CMAKE_CURRENT_LIST_DIR}/ManPages.cmake)
set(TERVEX_FILES_DIR lib/tervex-station)
set(TERVEX_STATION_DIR /var/lib/tervex-station)
set(TERVEX_PACKAGE_MAINTAINER "Tervex station tools developers <station-tools@tervex.example>"
    CACHE STRING "Maintainer named in the Debian package")

# The programs are created while the rooms are read (the update tool at the end of it), so
# the rules are made once the whole tree is known.
function(tervex_install_station)
  if(NOT TARGET TervexAutoUpdate OR NOT TARGET TervexHWCalibration)
    message(STATUS "No station package: the windowed programs are not built")
    return()
  endif()
  set(commands tervex-ctlsim tervex-image)
  if(TARGET tervex-testlog)
    list(APPEND commands tervex-testlog)
  endif()
  set(programs TervexAutoUpdate TervexHWCalibration devcon ${commands})
  set(libraries CtlBridge tervex_platform)
  set_target_properties(${programs} ${libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${programs} RUNTIME DESTINATION ${TERVEX_FILES_DIR})
  install(TARGETS ${libraries} LIBRARY DESTINATION ${TERVEX_FILES_DIR}
          PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

  get_property(images GLOBAL PROPERTY TERVEX_SAMPLE_IMAGES)
  list(REMOVE_ITEM images ${TERVEX_PRESET_IMAGE})
  install(FILES ${TERVEX_PRESET_IMAGE} ${PROJECT_SOURCE_DIR}/tools/station/station.sh DESTINATION ${TERVEX_FILES_DIR})
  install(FILES ${images} DESTINATION ${TERVEX_FILES_DIR}/samples)

  set(staged ${CMAKE_BINARY_DIR}/install-staged)
  file(MAKE_DIRECTORY ${staged})
  foreach(command ${commands})
    file(CREATE_LINK ../${TERVEX_FILES_DIR}/${command} ${staged}/${command} SYMBOLIC)
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/tools/station/tervex-station.in ${staged}/tervex-station @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  install(PROGRAMS ${staged}/tervex-station DESTINATION bin)
  list(TRANSFORM commands PREPEND ${staged}/)
  install(FILES ${commands} DESTINATION bin)

  set(packaging ${PROJECT_SOURCE_DIR}/packaging)
  foreach(entry tervex-autoupdate tervex-hwcalibration)
    configure_file(${packaging}/${entry}.desktop.in ${staged}/${entry}.desktop @ONLY)
    install(FILES ${staged}/${entry}.desktop DESTINATION share/applications)
    install(FILES ${packaging}/icons/${entry}.svg DESTINATION share/icons/hicolor/scalable/apps)
  endforeach()
  tervex_install_man_pages(${staged})
  tervex_install_package_docs(${packaging} ${staged})
  tervex_describe_package()
endfunction()

# A manual page for every command on the PATH and for both programs.
function(tervex_install_man_pages staged)
  set(descriptions
    TervexAutoUpdate "bring a touch-screen controller to its target firmware"
    TervexHWCalibration "calibrate a touch-screen controller and run its panel tests"
    tervex-ctlsim "run and steer the touch-screen controller simulator"
    tervex-image "inspect and build firmware image files"
    tervex-testlog "show, draw and sum up calibration test logs")
  while(descriptions)
    list(POP_FRONT descriptions program description)
    if(TARGET ${program})
      tervex_man_page(${program} $<TARGET_FILE_DIR:${program}> $<TARGET_FILE_NAME:${program}> ${description}
                      ${program})
    endif()
  endwhile()
  tervex_man_page(tervex-station ${staged} tervex-station "lay out and check a station folder"
                  ${staged}/tervex-station)
  get_property(pages GLOBAL PROPERTY TERVEX_MAN_PAGES)
  add_custom_target(tervex_man_pages ALL DEPENDS ${pages})
  install(FILES ${pages} DESTINATION share/man/man1)
endfunction()

# The copyright file, the changelog (compressed as Debian's policy asks) and lintian's
# overrides with their reasons.
function(tervex_install_package_docs packaging staged)
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  configure_file(${packaging}/changelog.in ${staged}/changelog @ONLY)
  execute_process(COMMAND gzip -9nf ${staged}/changelog RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${staged}/changelog")
  endif()
  install(FILES ${packaging}/copyright ${staged}/changelog.gz DESTINATION share/doc/tervex-station)
  install(FILES ${packaging}/lintian-overrides DESTINATION share/lintian/overrides RENAME tervex-station)
endfunction()

macro(tervex_describe_package)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME tervex-station)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_VENDOR Tervex)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "station tools for servicing Tervex touch-screen controllers")
  set(CPACK_PACKAGE_DESCRIPTION [[
TervexAutoUpdate brings a controller to a target firmware unattended;
TervexHWCalibration calibrates a controller's DAC, runs its panel tests
and logs PASS or FAIL. The package also holds the device library
CtlBridge, the controller simulator tervex-ctlsim, the image tool
tervex-image, the log viewer, the device console and sample firmware
images. 'tervex-station init' lays out a station folder from them.]])
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TERVEX_PACKAGE_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # Libraries from Debian's packages, found by dpkg-shlibdeps; the fonts the windows draw with.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-arphic-uming")
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  include(CPack)
endmacro()

cmake_language(DEFER CALL tervex_install_station)
