# The runtime: its console over a fake platform, the input queue with the pen's path
# between two pointer positions, the picture's place on an output, the output composed, a
# scale's text read.
add_executable(zukei_runtime_tests
  runtime/frame_composer_test.cpp
  runtime/input_queue_test.cpp
  runtime/picture_place_test.cpp
  runtime/pointer_path_test.cpp
  runtime/runtime_console_test.cpp
  runtime/scale_text_test.cpp
)
target_link_libraries(zukei_runtime_tests PRIVATE zukei_runtime zukei_test_support GTest::gtest_main)
gtest_discover_tests(zukei_runtime_tests)

# zukei-pointer-path: the positions between two that the window and the browser hand the
# lesson, for the end-to-end tests' headless key scripts.
add_executable(zukei_pointer_path support/pointer_path_main.cpp)
target_link_libraries(zukei_pointer_path PRIVATE zukei_runtime)
set_target_properties(zukei_pointer_path PROPERTIES OUTPUT_NAME zukei-pointer-path)
