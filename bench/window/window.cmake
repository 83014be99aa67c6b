# zukei_window_latency: the lesson in its window with timing of first frame and key to frame.
add_executable(zukei_window_latency window/window_latency.cpp)
target_link_libraries(zukei_window_latency PRIVATE zukei_window zukei_lesson)

# The side-by-side benchmark (side_by_side.sh): the cheapest frame an SDL program can show,
# and the outside timer of key -> frame (XTest and XDamage).
find_package(SDL2 REQUIRED)
add_executable(zukei_cheapest_frame window/cheapest_frame.cpp)
target_link_libraries(zukei_cheapest_frame PRIVATE SDL2::SDL2)
find_package(X11 REQUIRED)
if(NOT X11_XTest_FOUND OR NOT X11_Xdamage_FOUND)
  message(FATAL_ERROR "XTest or XDamage headers not found: install libxtst-dev libxdamage-dev")
endif()
add_executable(zukei_frame_timer window/frame_timer.c)
target_link_libraries(zukei_frame_timer PRIVATE X11::X11 X11::Xtst X11::Xdamage)
