# zukei_headless_tests: key scripts, call log, script input, command line, headless runs.
set(headless_test_sources
  headless_key_script_test.cpp
  headless_call_log_test.cpp
  headless_script_input_test.cpp
)
set(headless_test_libraries zukei_script)
if(TARGET zukei_app)
  list(APPEND headless_test_sources headless_command_line_test.cpp headless_run_test.cpp)
  list(APPEND headless_test_libraries zukei_app)
endif()
add_executable(zukei_headless_tests ${headless_test_sources})
target_link_libraries(zukei_headless_tests PRIVATE ${headless_test_libraries} GTest::gtest_main)
gtest_discover_tests(zukei_headless_tests)

# Scenarios: every tests/scenarios/NAME.keys with a checked-in NAME.log is run headless and
# its call log compared with NAME.log. New files are picked up at the next configure, which
# the build does by itself (CONFIGURE_DEPENDS).
if(TARGET zukei)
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
endif()

if(ZUKEI_FUZZ)
  add_subdirectory(fuzz)
endif()
