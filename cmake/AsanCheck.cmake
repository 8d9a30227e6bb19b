# The AddressSanitizer build (SCRIVORA_ASAN_CHECK): one check executable over
# platform and editor-control, run as a CTest test.
enable_testing()
add_executable(velloc-lifetime-check tests/asan/VellocLifetimeCheck.cpp)
target_link_libraries(velloc-lifetime-check PRIVATE editor-control Qt6::Test)
target_include_directories(velloc-lifetime-check PRIVATE tests/editor-control)
scrivora_target_defaults(velloc-lifetime-check)
add_test(NAME velloc.lifetime COMMAND velloc-lifetime-check)
set_tests_properties(velloc.lifetime PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
  TIMEOUT 600)
