add_executable(zukei_lesson_tests
  lesson_points_test.cpp
  lesson_flow_test.cpp
)
target_include_directories(zukei_lesson_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(zukei_lesson_tests PRIVATE zukei_lesson GTest::gtest_main)
gtest_discover_tests(zukei_lesson_tests)

# The soak runs the lesson on the headless console.
if(TARGET zukei_headless)
  add_executable(zukei_soak_tests lesson_soak_test.cpp)
  target_link_libraries(zukei_soak_tests PRIVATE zukei_lesson zukei_headless GTest::gtest_main)
  gtest_discover_tests(zukei_soak_tests)
endif()
