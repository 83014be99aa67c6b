# zukei_script: key scripts and the call log, on the console interface alone.
add_library(zukei_script STATIC
  quoted_text.cpp
  key_script.cpp
  script_input.cpp
  call_log.cpp
)
target_include_directories(zukei_script PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

# zukei_headless: the headless console, drawing with the screen model.
if(TARGET zukei_screen)
  add_library(zukei_headless STATIC headless_console.cpp)
  target_link_libraries(zukei_headless PUBLIC zukei_script zukei_screen zukei_key_bar)
endif()
