add_executable(zukei_lesson_tests
  lesson/lesson_points_test.cpp
  lesson/lesson_flow_test.cpp
  lesson/lesson_texts_test.cpp
)
target_include_directories(zukei_lesson_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
                           ${CMAKE_CURRENT_SOURCE_DIR}/lesson)
target_link_libraries(zukei_lesson_tests PRIVATE zukei_lesson GTest::gtest_main)
gtest_discover_tests(zukei_lesson_tests)

# The lesson on the headless console and its screen: the soak, the marker pen, the overlays
# and the text rows between the problems.
add_executable(zukei_lesson_screen_tests
  lesson/lesson_soak_test.cpp
  lesson/lesson_marker_display_test.cpp
  lesson/lesson_overlay_display_test.cpp
  lesson/lesson_screen_rows_test.cpp)
target_include_directories(zukei_lesson_screen_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(zukei_lesson_screen_tests PRIVATE zukei_lesson zukei_headless GTest::gtest_main)
gtest_discover_tests(zukei_lesson_screen_tests)
