# The AddressSanitizer build (SCRIVORA_ASAN_CHECK): the libraries up to the
# application units and two lifetime checks over them, run as CTest tests.
# LeakSanitizer runs at the end of each check.
enable_testing()
set(SCRIVORA_ASAN_ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0")

add_executable(velloc-lifetime-check tests/asan/VellocLifetimeCheck.cpp)
target_link_libraries(velloc-lifetime-check PRIVATE editor-control Qt6::Test)
target_include_directories(velloc-lifetime-check PRIVATE tests/editor-control)
scrivora_target_defaults(velloc-lifetime-check)
add_test(NAME velloc.lifetime COMMAND velloc-lifetime-check)

add_executable(tabs-lifetime-check tests/asan/TabLifetimeCheck.cpp)
target_link_libraries(tabs-lifetime-check PRIVATE units Qt6::Test)
scrivora_target_defaults(tabs-lifetime-check)
add_test(NAME tabs.lifetime COMMAND tabs-lifetime-check)

add_executable(xmltree-cuts-check tests/asan/XMLTreeCutsCheck.cpp)
target_link_libraries(xmltree-cuts-check PRIVATE units)
scrivora_target_defaults(xmltree-cuts-check)
add_test(NAME xmltree.cuts COMMAND xmltree-cuts-check)

set_tests_properties(velloc.lifetime tabs.lifetime xmltree.cuts PROPERTIES
  ENVIRONMENT "${SCRIVORA_ASAN_ENVIRONMENT}"
  TIMEOUT 600)
