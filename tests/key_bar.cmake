# The key bar: its layout, its presses on a clock of the test's own, its drawing.
add_executable(zukei_key_bar_tests
  key_bar_layout_test.cpp
  key_bar_test.cpp
  key_bar_painter_test.cpp
)
target_link_libraries(zukei_key_bar_tests PRIVATE zukei_input zukei_test_support GTest::gtest_main)
gtest_discover_tests(zukei_key_bar_tests)

# The lesson driven from the bar on the headless console.
add_executable(zukei_key_bar_scenario_tests key_bar_scenario_test.cpp)
target_link_libraries(zukei_key_bar_scenario_tests
  PRIVATE zukei_headless zukei_lesson zukei_test_support GTest::gtest_main)
gtest_discover_tests(zukei_key_bar_scenario_tests)
