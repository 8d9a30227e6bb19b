# Installs the build tree under a scratch prefix and checks the layout the
# desktop expects. Run as: cmake -DBUILD_DIR=... -DPREFIX=... -P CheckInstall.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "install failed: ${result}")
endif()
foreach(path
    bin/scrivora
    share/applications/org.scrivora.Scrivora.desktop
    share/metainfo/org.scrivora.Scrivora.metainfo.xml
    share/icons/hicolor/scalable/apps/org.scrivora.Scrivora.svg
    share/scrivora/Highlighters/JSON.json
    share/scrivora/Themes)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "missing after install: ${path}")
  endif()
endforeach()
file(GLOB highlighters ${PREFIX}/share/scrivora/Highlighters/*.json)
list(LENGTH highlighters count)
message(STATUS "installed ${count} highlighter files")
