# The browser console's own tests (native, on a fake page), and the browser test: the web
# build (make web) in Chromium, compared with a headless run of the same keys.
add_executable(zukei_browser_console_tests "${CMAKE_CURRENT_LIST_DIR}/browser_console_test.cpp")
target_link_libraries(zukei_browser_console_tests PRIVATE zukei_browser GTest::gtest_main)
gtest_discover_tests(zukei_browser_console_tests)

set(ZUKEI_WEB_DIR "${PROJECT_SOURCE_DIR}/build-web" CACHE PATH
    "The web build that the browser test loads (make web builds it)")
find_program(ZUKEI_TEST_NODE node)
if(ZUKEI_TEST_NODE)
  set(browser_test_command "${ZUKEI_TEST_NODE}" "${CMAKE_CURRENT_LIST_DIR}/browser_test.mjs")
else()
  # Not a skip: the test must run wherever the tests run, so say what is missing.
  set(browser_test_command sh -c "echo 'node not found: run scripts/install-deps'; exit 1" --)
endif()
add_test(NAME browser_page_matches_headless
  COMMAND ${browser_test_command}
          --site "${ZUKEI_WEB_DIR}" --zukei "$<TARGET_FILE:zukei>"
          --work "${CMAKE_CURRENT_BINARY_DIR}/browser-test")
set_tests_properties(browser_page_matches_headless PROPERTIES TIMEOUT 180 LABELS browser)
