# zukei_key_bar: the key bar's table, layout, presses and drawing, and the window geometry
# they stand on, shared by every console; no SDL and no browser.
add_library(zukei_key_bar STATIC
  key_bar.cpp
  key_bar_frame.cpp
  key_bar_layout.cpp
  key_bar_painter.cpp
  key_bar_table.cpp
  window_geometry.cpp
)
target_include_directories(zukei_key_bar PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(zukei_key_bar PUBLIC zukei_screen)
