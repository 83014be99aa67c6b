# Input without a platform: the queue the window and the browser share, the pen's path
# between two pointer positions, and the geometry from a display pixel to the lesson's units.
add_executable(zukei_input_tests
  input_pointer_path_test.cpp input_queue_test.cpp window_geometry_test.cpp)
target_link_libraries(zukei_input_tests PRIVATE zukei_input GTest::gtest_main)
gtest_discover_tests(zukei_input_tests)

# zukei-pointer-path: the positions between two that the window and the browser hand the
# lesson, for the end-to-end tests' headless key scripts.
add_executable(zukei_pointer_path support/pointer_path_main.cpp)
target_link_libraries(zukei_pointer_path PRIVATE zukei_input)
set_target_properties(zukei_pointer_path PROPERTIES OUTPUT_NAME zukei-pointer-path)
