# What `cmake --install` puts where: the program, its data under
# share/scrivora, and what the desktop needs to list and start it.
include(GNUInstallDirs)

set(SCRIVORA_APP_ID org.scrivora.Scrivora)
set(SCRIVORA_DATA_SUBDIR ${CMAKE_INSTALL_DATADIR}/scrivora)

# The program finds its data relative to itself, so an install under any
# prefix works; the configured prefix is the last resort.
file(RELATIVE_PATH SCRIVORA_DATA_FROM_BIN
  ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/scrivora)
target_compile_definitions(RaRuraru PRIVATE
  SCRIVORA_DATA_FROM_BIN="${SCRIVORA_DATA_FROM_BIN}"
  SCRIVORA_INSTALL_FULL_DATADIR="${CMAKE_INSTALL_FULL_DATADIR}/scrivora")

install(TARGETS scrivora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/Source/Highlighters ${CMAKE_SOURCE_DIR}/Source/Themes
  DESTINATION ${SCRIVORA_DATA_SUBDIR})
foreach(folder Languages Icons Dictionaries Skins)
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/Source/${folder})
    install(DIRECTORY ${CMAKE_SOURCE_DIR}/Source/${folder} DESTINATION ${SCRIVORA_DATA_SUBDIR})
  endif()
endforeach()

set(SCRIVORA_DESKTOP_FILE ${CMAKE_SOURCE_DIR}/data/${SCRIVORA_APP_ID}.desktop)
configure_file(${CMAKE_SOURCE_DIR}/data/${SCRIVORA_APP_ID}.metainfo.xml
  ${CMAKE_BINARY_DIR}/data/${SCRIVORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${SCRIVORA_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/data/${SCRIVORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/data/${SCRIVORA_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

if(SCRIVORA_BUILD_TESTS)
  find_program(SCRIVORA_DESKTOP_FILE_VALIDATE desktop-file-validate)
  if(SCRIVORA_DESKTOP_FILE_VALIDATE)
    add_test(NAME desktop.entry.valid COMMAND ${SCRIVORA_DESKTOP_FILE_VALIDATE} ${SCRIVORA_DESKTOP_FILE})
    # Hints count as faults too, so the entry stays clean.
    set_tests_properties(desktop.entry.valid PROPERTIES FAIL_REGULAR_EXPRESSION "error|warning|hint")
  endif()
  add_test(NAME install.layout COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
    -DPREFIX=${CMAKE_BINARY_DIR}/install-check -P ${CMAKE_CURRENT_LIST_DIR}/CheckInstall.cmake)
  find_program(SCRIVORA_APPSTREAMCLI appstreamcli)
  if(SCRIVORA_APPSTREAMCLI)
    add_test(NAME desktop.metainfo.valid
      COMMAND ${SCRIVORA_APPSTREAMCLI} validate --no-net --pedantic ${CMAKE_BINARY_DIR}/data/${SCRIVORA_APP_ID}.metainfo.xml)
  endif()
endif()
