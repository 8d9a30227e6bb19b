# Shared target settings: warnings and the precompiled Qt headers.

set(SCRIVORA_PCH_HEADERS
  <QtCore/QString>
  <QtCore/QStringList>
  <QtCore/QByteArray>
  <QtCore/QList>
  <QtCore/QObject>
  <QtCore/QHash>
  <QtCore/QVariant>
  <QtGui/QColor>
  <functional>
  <memory>
  <vector>
  <cstdint>)

function(scrivora_target_defaults target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
  target_precompile_headers(${target} PRIVATE ${SCRIVORA_PCH_HEADERS})
endfunction()

# With Ninja, moc does not run again for a header that appears in an existing
# build tree: when the source list changes, the autogen stamp is dropped.
function(scrivora_autogen_follows_sources target sources)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  string(REPLACE ";" "\n" content "${sources}")
  set(old "")
  if(EXISTS ${list_file})
    file(READ ${list_file} old)
  endif()
  if(NOT old STREQUAL content)
    file(WRITE ${list_file} "${content}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# scrivora_library(<target> <folder> <dependencies>...)
# A static library of every .cpp and .h directly in <folder>; the folder is
# its public include directory. A folder without sources yet becomes an
# interface library so that the layout and the dependencies exist already.
function(scrivora_library target folder)
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.qrc)
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
    target_link_libraries(${target} PUBLIC ${ARGN})
    scrivora_target_defaults(${target})
    scrivora_autogen_follows_sources(${target} "${sources}")
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
    target_link_libraries(${target} INTERFACE ${ARGN})
  endif()
endfunction()
