# The browser console's own tests (native, on a fake page), and the lesson's pen trail on it.
add_executable(zukei_browser_console_tests browser/browser_console_test.cpp)
target_link_libraries(zukei_browser_console_tests PRIVATE zukei_browser GTest::gtest_main)
gtest_discover_tests(zukei_browser_console_tests)

# The lesson's pen on the browser console and on a key script: a quick stroke's trail.
add_executable(zukei_pen_trail_tests browser/pen_trail_test.cpp)
target_include_directories(zukei_pen_trail_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/support")
target_link_libraries(zukei_pen_trail_tests
  PRIVATE zukei_browser zukei_headless zukei_lesson GTest::gtest_main)
gtest_discover_tests(zukei_pen_trail_tests)

# A teaching page's words (inputs, undos and redos) rebuild the teacher's record.
add_executable(zukei_teaching_words_tests browser/teaching_words_test.cpp)
target_link_libraries(zukei_teaching_words_tests
  PRIVATE zukei_browser zukei_headless zukei_lesson zukei_record GTest::gtest_main)
gtest_discover_tests(zukei_teaching_words_tests)
