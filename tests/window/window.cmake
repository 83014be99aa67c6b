# Window console tests: the key table alone, the console on SDL's off-screen driver, and the
# end-to-end run under Xvfb.
add_executable(zukei_window_tests
  window/window_key_mapping_test.cpp
  window/window_board_test.cpp
  window/window_console_test.cpp
)
# The key table's tests build SDL events, so they see SDL as the window's own files do.
find_package(SDL2 REQUIRED)
target_link_libraries(zukei_window_tests PRIVATE zukei_window zukei_app SDL2::SDL2 GTest::gtest_main)
# The window's settings go to a folder of the tests' own, never to the user's.
gtest_discover_tests(zukei_window_tests PROPERTIES ENVIRONMENT
  "SDL_VIDEODRIVER=offscreen;XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/window-tests-config")

add_executable(zukei_window_fault_probe window/window_fault_probe.cpp)
target_link_libraries(zukei_window_fault_probe PRIVATE zukei_window)

find_package(X11 REQUIRED)
# Closes a window as a window manager's close button does, and finds its dialogs.
add_executable(zukei_x11_helper window/e2e/x11_helper.c)
target_link_libraries(zukei_x11_helper PRIVATE X11::X11)

add_test(NAME window.e2e
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window/e2e/run.sh
          $<TARGET_FILE:zukei> $<TARGET_FILE:zukei_window_fault_probe>
          $<TARGET_FILE:zukei_x11_helper> $<TARGET_FILE:zukei_imgdiff>
          $<TARGET_FILE:zukei_pointer_path>
          ${CMAKE_CURRENT_BINARY_DIR}/window_e2e)
set_tests_properties(window.e2e PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)

# The window against the headless picture after every step, exactly: a pen trail, a resize
# in the middle of it, a redraw, the hint and the transition.
add_test(NAME window.frames
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window/e2e/frames.sh
          $<TARGET_FILE:zukei> $<TARGET_FILE:zukei_imgdiff>
          ${CMAKE_CURRENT_BINARY_DIR}/window_frames)
set_tests_properties(window.frames PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)

# The board in the window: opened from a saved PNG, Ctrl+Z / Ctrl+Y against headless runs of
# undo and redo, Ctrl+S saving the record with the picture.
add_test(NAME window.board
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window/e2e/board.sh
          $<TARGET_FILE:zukei> $<TARGET_FILE:zukei_imgdiff> ${CMAKE_CURRENT_BINARY_DIR}/window_board)
set_tests_properties(window.board PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)

# A prepared lesson played in the window by Page Down, 次へ and Page Up, against headless
# runs of the actions the board holds after each and of the same presses.
add_test(NAME window.play
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window/e2e/play.sh
          $<TARGET_FILE:zukei> $<TARGET_FILE:zukei_key_bar_places> ${CMAKE_CURRENT_BINARY_DIR}/window_play)
set_tests_properties(window.play PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)

# The teacher's window on a class broker of its own: 配信's QR code read back, a follower
# equal to the window after each action, 注目 of a board handed in, no broker and wrong
# credentials.
add_test(NAME window.class
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window/e2e/class.sh
          $<TARGET_FILE:zukei-class> $<TARGET_FILE:zukei> $<TARGET_FILE:zukei_imgdiff>
          ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/window_class)
set_tests_properties(window.class PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE LABELS network)

# The same teaching window by clicks on its key bar alone: 配信, its code hidden again,
# 提出, 注目 of a row and back by 提出.
add_test(NAME window.class_bar
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window/e2e/class_bar.sh
          $<TARGET_FILE:zukei-class> $<TARGET_FILE:zukei> $<TARGET_FILE:zukei_imgdiff>
          $<TARGET_FILE:zukei_key_bar_places> ${PROJECT_SOURCE_DIR}
          ${CMAKE_CURRENT_BINARY_DIR}/window_class_bar)
set_tests_properties(window.class_bar PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE LABELS network)
