# Input without a platform: the queue the window and the browser share, and the geometry
# from a display pixel to the lesson's units.
add_executable(zukei_input_tests input_queue_test.cpp window_geometry_test.cpp)
target_link_libraries(zukei_input_tests PRIVATE zukei_input GTest::gtest_main)
gtest_discover_tests(zukei_input_tests)
