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

# rcc's later formats store each file's modification time, which differs in
# every clone and so made every resource object miss the cache. The first
# format has no such field.
set(CMAKE_AUTORCC_OPTIONS --format-version 1)

# lld links the large test executables much faster than the default linker.
option(SCRIVORA_USE_LLD "Link with lld when it is installed" ON)
if(SCRIVORA_USE_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld SCRIVORA_HAVE_LLD)
  if(SCRIVORA_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# The libraries and the program carry line tables only (-g1): backtraces and
# sanitizer reports still name file and line, and full debug information took
# a quarter of a library's compile time. Whoever steps through the code with
# a debugger configures with SCRIVORA_FULL_DEBUG_INFO=ON.
option(SCRIVORA_FULL_DEBUG_INFO "RelWithDebInfo with full debug information" OFF)
if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo" AND NOT SCRIVORA_FULL_DEBUG_INFO)
  foreach(lang C CXX)
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${lang}_FLAGS_RELWITHDEBINFO
      "${CMAKE_${lang}_FLAGS_RELWITHDEBINFO}")
  endforeach()
endif()

# The tests, the probe and the fuzz replays are compiled without optimisation
# and with line tables only: they check the libraries, which keep the build
# type's flags, and their objects are half of a cold build (-O0 compiles a
# batch of tests in two thirds of the time -O1 takes).
if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
  set(SCRIVORA_TEST_OPTIONS -O0 -g1)
else()
  set(SCRIVORA_TEST_OPTIONS)
endif()

# scrivora_pch_target(<name> <compile option>...): a precompiled header of the
# shared Qt headers, built once and reused by every target with the same
# compile options.
function(scrivora_pch_target name)
  add_library(${name} STATIC ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/Pch.cpp)
  target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui)
  target_compile_options(${name} PRIVATE -Wall -Wextra ${ARGN})
  target_compile_definitions(${name} PRIVATE QT_NO_KEYWORDS)
  target_precompile_headers(${name} PRIVATE ${SCRIVORA_PCH_HEADERS})
  # The users of the header wait for this target, checksum included.
  set(pch_dir ${CMAKE_BINARY_DIR}/CMakeFiles/${name}.dir)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" pch_config)
  separate_arguments(pch_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${pch_config}}")
  list(APPEND pch_flags ${ARGN})
  string(JOIN "|" pch_flags ${pch_flags})
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DGCH=${pch_dir}/cmake_pch.hxx.gch -DHEADER=${pch_dir}/cmake_pch.hxx
      -DCXX=${CMAKE_CXX_COMPILER}
      "-DINCLUDES=$<JOIN:$<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>,|>"
      "-DDEFINES=$<JOIN:$<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>,|>"
      "-DFLAGS=${pch_flags}"
      -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/PchChecksum.cmake
    VERBATIM)
endfunction()

scrivora_pch_target(scrivora-pch)
if(SCRIVORA_TEST_OPTIONS)
  scrivora_pch_target(scrivora-test-pch ${SCRIVORA_TEST_OPTIONS})
endif()

# Unity builds: each batch of sources compiles as one object, so the large
# shared headers are read once a batch rather than once a file. The batches
# stay small, so that a change to one file still rebuilds little.
option(SCRIVORA_UNITY_BUILD "Compile sources in small batches" ON)
set(SCRIVORA_UNITY_BATCH 8 CACHE STRING "Sources in one unity batch")
# Test sources are small beside the headers they include, and a changed test
# rebuilds only its own executable: their batches are larger.
set(SCRIVORA_TEST_UNITY_BATCH 16 CACHE STRING "Test sources in one unity batch")

# scrivora_target_defaults(<target> [OWN_PCH] [TEST] [NO_UNITY]): OWN_PCH for
# a target built with other code-generation flags than the rest (sanitizer or
# fuzzer builds); TEST for the test executables, the probe and the fuzz
# replays; NO_UNITY for a target whose sources are compiled one by one.
function(scrivora_target_defaults target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
  if(SCRIVORA_UNITY_BUILD AND NOT "NO_UNITY" IN_LIST ARGN AND NOT "OWN_PCH" IN_LIST ARGN)
    # A batch includes its sources, so a fixture in a source's anonymous
    # namespace looks to the compiler like one in a header.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    # At the end of the folder, when every source and its properties are set.
    # (A deferred call reads its arguments when it runs: the name is set now.)
    if("TEST" IN_LIST ARGN)
      set(batch_size ${SCRIVORA_TEST_UNITY_BATCH})
    else()
      set(batch_size ${SCRIVORA_UNITY_BATCH})
    endif()
    cmake_language(EVAL CODE "cmake_language(DEFER CALL scrivora_unity [[${target}]] ${batch_size})")
  endif()
  if("TEST" IN_LIST ARGN AND SCRIVORA_TEST_OPTIONS)
    target_compile_options(${target} PRIVATE ${SCRIVORA_TEST_OPTIONS})
  endif()
  if("OWN_PCH" IN_LIST ARGN)
    target_precompile_headers(${target} PRIVATE ${SCRIVORA_PCH_HEADERS})
  elseif("TEST" IN_LIST ARGN AND SCRIVORA_TEST_OPTIONS)
    target_precompile_headers(${target} REUSE_FROM scrivora-test-pch)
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

# Sources that define a file-local name which another source of their target
# defines too: compiled on their own rather than in a unity batch.
set(SCRIVORA_UNITY_SKIP
  platform/SingleInstance.cpp
  editor-control/Velloc.Print.PrinterInfo.cpp
  RaRuraru/RaRuraru.SQL.Formatter.Parser.cpp
  RaRuraru/RaRuraru.SQL.Formatter.Parser.Rules.cpp
  Source/Units/Scrivora.Main.cpp
  Source/Units/Scrivora.Dialog.ConfirmReplace.cpp
  # large tables that take a minute each: kept apart, so that no batch waits
  # on them
  Source/Units/Scrivora.Options.Container.cpp
  Source/Units/Scrivora.Options.Catalogue.cpp
  tests/editor-control/VellocColorsTest.cpp
  tests/editor-control/ProbeSearchTest.cpp
  tests/editor-control/VellocPaintTest.cpp
  tests/editor-control/VellocPrintTest.cpp
  tests/Units/StartupTest.cpp
  tests/hex-editor/HexEditorMemoryStreamTest.cpp
  tests/RaRuraru/FileUtilsTest.cpp
  bench/VellocPrintBench.cpp)

# scrivora_unity(<target> <batch size>): the target's own sources, but for those of the
# list above and those with properties of their own, compiled in batches.
# The batch files name their sources relative to the source folder, so that
# two clones of the project write the same batches and share the compiler
# cache (CMake's own unity files name them by absolute path).
function(scrivora_unity target batch_size)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(batched)
  set(batch)
  set(files)
  set(index 0)
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.cpp$" OR src MATCHES "^\\$<")
      continue()
    endif()
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${source_dir})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${path})
    if(rel MATCHES "^\\.\\." OR rel IN_LIST SCRIVORA_UNITY_SKIP)
      continue()
    endif()
    set(own FALSE)
    foreach(property GENERATED COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
      get_source_file_property(value ${path} ${property})
      if(value)
        set(own TRUE)
      endif()
    endforeach()
    if(own)
      continue()
    endif()
    list(APPEND batched ${path})
    list(APPEND batch ${rel})
    list(LENGTH batch size)
    if(size EQUAL batch_size)
      scrivora_unity_write(${target} ${index} "${batch}" file)
      list(APPEND files ${file})
      math(EXPR index "${index} + 1")
      set(batch)
    endif()
  endforeach()
  if(batch)
    scrivora_unity_write(${target} ${index} "${batch}" file)
    list(APPEND files ${file})
  endif()
  if(files)
    target_sources(${target} PRIVATE ${files})
    set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY ON)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  endif()
endfunction()

function(scrivora_unity_write target index sources out)
  set(content "/* generated: sources of ${target} compiled as one */\n")
  foreach(rel IN LISTS sources)
    string(APPEND content "#include \"${rel}\"\n")
  endforeach()
  set(file ${CMAKE_BINARY_DIR}/unity/${target}/unity_${index}.cpp)
  file(CONFIGURE OUTPUT ${file} CONTENT "${content}" @ONLY)
  set(${out} ${file} PARENT_SCOPE)
endfunction()
