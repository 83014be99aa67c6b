# zukei_headless_tests: key scripts (input/), the call log (console/), the script played as
# a platform (headless/), the command line and headless runs (app/).
add_executable(zukei_headless_tests
  input/headless_key_script_test.cpp
  console/headless_call_log_test.cpp
  headless/headless_script_platform_test.cpp
  app/headless_command_line_test.cpp
  app/headless_run_test.cpp
  lesson/lesson_projector_test.cpp
)
target_link_libraries(zukei_headless_tests PRIVATE zukei_app zukei_lesson zukei_test_support
                      GTest::gtest_main)
gtest_discover_tests(zukei_headless_tests)

# Scenarios: every tests/scenarios/NAME.keys with a checked-in NAME.log is run headless and
# its call log compared with NAME.log. New files are picked up at the next configure, which
# the build does by itself (CONFIGURE_DEPENDS).
file(GLOB scenario_keys CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scenarios/*.keys)
file(GLOB scenario_logs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scenarios/*.log)
foreach(keys IN LISTS scenario_keys)
  get_filename_component(name ${keys} NAME_WE)
  set(expected ${CMAKE_CURRENT_SOURCE_DIR}/scenarios/${name}.log)
  if(expected IN_LIST scenario_logs)
    add_test(NAME scenario.${name}
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/run_scenario.sh $<TARGET_FILE:zukei> ${keys}
              ${expected} ${CMAKE_CURRENT_BINARY_DIR}/scenarios/${name}.log)
  endif()
endforeach()

if(ZUKEI_FUZZ)
  add_subdirectory(fuzz)
endif()

# zukei as a process of its own: where its outputs land and what signals do to it.
add_executable(zukei_headless_process_tests
  app/headless_process.cpp
  app/headless_file_snapshot.cpp
  app/headless_output_targets_test.cpp
  app/headless_signals_test.cpp
)
target_compile_definitions(zukei_headless_process_tests PRIVATE
  ZUKEI_BINARY="$<TARGET_FILE:zukei>")
target_link_libraries(zukei_headless_process_tests PRIVATE GTest::gtest_main)
add_dependencies(zukei_headless_process_tests zukei)
gtest_discover_tests(zukei_headless_process_tests)
