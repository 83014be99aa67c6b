# The browser console's own tests (native, on a fake page), and the browser tests: the web
# build (make web) in Chromium and in WebKit, compared with headless runs of the same keys.
add_executable(zukei_browser_console_tests "${CMAKE_CURRENT_LIST_DIR}/browser_console_test.cpp")
target_link_libraries(zukei_browser_console_tests PRIVATE zukei_browser GTest::gtest_main)
gtest_discover_tests(zukei_browser_console_tests)

# The lesson's pen on the browser console and on a key script: a quick stroke's trail.
add_executable(zukei_pen_trail_tests "${CMAKE_CURRENT_LIST_DIR}/pen_trail_test.cpp")
target_include_directories(zukei_pen_trail_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}/../support")
target_link_libraries(zukei_pen_trail_tests
  PRIVATE zukei_browser zukei_headless zukei_lesson GTest::gtest_main)
gtest_discover_tests(zukei_pen_trail_tests)

set(ZUKEI_WEB_DIR "${PROJECT_SOURCE_DIR}/build-web" CACHE PATH
    "The web build that the browser test loads (make web builds it)")
find_program(ZUKEI_TEST_NODE node)
# Not a skip when node is missing: the tests must run wherever the tests run, so say what
# is missing.
foreach(row IN ITEMS "browser_page_matches_headless|browser_test.mjs"
                     "browser_page_in_webkit|webkit_test.mjs"
                     "browser_page_on_nginx|server_test.mjs")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 script)
  if(ZUKEI_TEST_NODE)
    set(command "${ZUKEI_TEST_NODE}" "${CMAKE_CURRENT_LIST_DIR}/${script}")
  else()
    set(command sh -c "echo 'node not found: run scripts/install-deps'; exit 1" --)
  endif()
  add_test(NAME ${name}
    COMMAND ${command}
            --site "${ZUKEI_WEB_DIR}/site" --zukei "$<TARGET_FILE:zukei>"
            --pointer-path "$<TARGET_FILE:zukei_pointer_path>"
            --work "${CMAKE_CURRENT_BINARY_DIR}/${name}")
  set_tests_properties(${name} PROPERTIES TIMEOUT 180 LABELS browser)
endforeach()
