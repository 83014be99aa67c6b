# zukei_window: the SDL2 window console and the run of a lesson in it.
find_package(SDL2 REQUIRED)
if(NOT TARGET zukei_screen)
  return()  # the screen model is not there yet
endif()

# The event-to-key table and the window geometry, without a window: unit-tested alone.
add_library(zukei_window_input STATIC
  key_mapping.cpp
  window_input.cpp
)
target_include_directories(zukei_window_input PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(zukei_window_input PUBLIC SDL2::SDL2 zukei_screen zukei_key_bar)

add_library(zukei_window STATIC
  window_console.cpp
  window_session.cpp
)
target_link_libraries(zukei_window PUBLIC zukei_window_input zukei_screen)

# Installing zukei as a desktop program needs the zukei target, which app/ defines after
# this directory: run the install rules once the whole tree has been read.
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR}
  CALL include ${PROJECT_SOURCE_DIR}/packaging/install.cmake)
