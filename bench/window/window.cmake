# zukei_window_latency: the lesson in its window with timing of first frame and key to frame.
add_executable(zukei_window_latency window/window_latency.cpp)
target_link_libraries(zukei_window_latency PRIVATE zukei_window zukei_lesson)
