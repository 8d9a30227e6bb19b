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

# ccache: the precompiled header and the build folder must not spoil hits, so
# that a fresh clone (or a second work tree) reuses what was compiled before.
find_program(SCRIVORA_CCACHE ccache)
if(SCRIVORA_CCACHE AND NOT DEFINED ENV{SCRIVORA_NO_CCACHE})
  set(launcher env
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
    CCACHE_NOHASHDIR=1
    CCACHE_PCH_EXTSUM=1
    CCACHE_MAXSIZE=25G
    ${SCRIVORA_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

# lld links the large test executables much faster than the default linker.
option(SCRIVORA_USE_LLD "Link with lld when it is installed" ON)
if(SCRIVORA_USE_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld SCRIVORA_HAVE_LLD)
  if(SCRIVORA_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# One precompiled header for every target: it is built once and reused.
# Every target shares the compile options that the header depends on.
add_library(scrivora-pch STATIC ${CMAKE_CURRENT_LIST_DIR}/Pch.cpp)
target_link_libraries(scrivora-pch PUBLIC Qt6::Core Qt6::Gui)
target_compile_options(scrivora-pch PRIVATE -Wall -Wextra)
target_compile_definitions(scrivora-pch PRIVATE QT_NO_KEYWORDS)
target_precompile_headers(scrivora-pch PRIVATE ${SCRIVORA_PCH_HEADERS})
# The users of the header wait for this target, checksum included.
set(pch_dir ${CMAKE_BINARY_DIR}/CMakeFiles/scrivora-pch.dir)
string(TOUPPER "${CMAKE_BUILD_TYPE}" pch_config)
separate_arguments(pch_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${pch_config}}")
string(JOIN "|" pch_flags ${pch_flags})
add_custom_command(TARGET scrivora-pch POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DGCH=${pch_dir}/cmake_pch.hxx.gch -DHEADER=${pch_dir}/cmake_pch.hxx
    -DCXX=${CMAKE_CXX_COMPILER}
    "-DINCLUDES=$<JOIN:$<TARGET_PROPERTY:scrivora-pch,INCLUDE_DIRECTORIES>,|>"
    "-DDEFINES=$<JOIN:$<TARGET_PROPERTY:scrivora-pch,COMPILE_DEFINITIONS>,|>"
    "-DFLAGS=${pch_flags}"
    -P ${CMAKE_CURRENT_LIST_DIR}/PchChecksum.cmake
  VERBATIM)

# scrivora_target_defaults(<target> [OWN_PCH]): OWN_PCH for a target built
# with other code-generation flags than the rest (sanitizer or fuzzer builds).
function(scrivora_target_defaults target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
  if("OWN_PCH" IN_LIST ARGN)
    target_precompile_headers(${target} PRIVATE ${SCRIVORA_PCH_HEADERS})
  else()
    target_precompile_headers(${target} REUSE_FROM scrivora-pch)
  endif()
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
