# The key bar: its layout, its presses on a clock of the test's own, its drawing.
add_executable(zukei_key_bar_tests
  keybar/key_bar_layout_test.cpp
  keybar/key_bar_live_test.cpp
  keybar/key_bar_test.cpp
  keybar/key_bar_painter_test.cpp
)
target_link_libraries(zukei_key_bar_tests PRIVATE zukei_keybar zukei_test_support GTest::gtest_main)
gtest_discover_tests(zukei_key_bar_tests)

# The bar in the browser console, on a fake page (native).
add_executable(zukei_browser_key_bar_tests browser/browser_key_bar_test.cpp)
target_link_libraries(zukei_browser_key_bar_tests PRIVATE zukei_browser GTest::gtest_main)
gtest_discover_tests(zukei_browser_key_bar_tests)

# The lesson driven from the bar on the headless console.
add_executable(zukei_key_bar_scenario_tests keybar/key_bar_scenario_test.cpp)
target_link_libraries(zukei_key_bar_scenario_tests
  PRIVATE zukei_headless zukei_lesson zukei_test_support GTest::gtest_main)
gtest_discover_tests(zukei_key_bar_scenario_tests)

# Where the bar's buttons are on an output, for the window and browser tests.
add_executable(zukei_key_bar_places support/key_bar_places_main.cpp)
target_link_libraries(zukei_key_bar_places PRIVATE zukei_keybar)
set_target_properties(zukei_key_bar_places PROPERTIES OUTPUT_NAME zukei-key-bar-places)

# The bar in the window console on SDL's off-screen driver, and saving the board; then the
# bar in a real window under Xvfb, pressed with xdotool, against headless pictures.
if(TARGET zukei_window)
  find_package(SDL2 REQUIRED)
  add_executable(zukei_window_key_bar_tests
    window/window_key_bar_test.cpp window/window_board_saving_test.cpp)
  target_link_libraries(zukei_window_key_bar_tests
    PRIVATE zukei_window zukei_test_support SDL2::SDL2 GTest::gtest_main)
  add_executable(zukei_window_settings_tests window/window_settings_file_test.cpp)
  target_link_libraries(zukei_window_settings_tests
    PRIVATE zukei_window zukei_test_support SDL2::SDL2 GTest::gtest_main)
  gtest_discover_tests(zukei_window_settings_tests PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen")
  # The window's settings go to a folder of the tests' own, never to the user's.
  gtest_discover_tests(zukei_window_key_bar_tests PROPERTIES ENVIRONMENT
    "SDL_VIDEODRIVER=offscreen;XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/window-key-bar-config")

  # Signals during 保存, sent to a stand-in lesson that saves once (run as the process helper's
  # program).
  add_executable(zukei_window_save_probe window/window_save_probe.cpp)
  target_link_libraries(zukei_window_save_probe PRIVATE zukei_window SDL2::SDL2)
  add_executable(zukei_window_save_signal_tests window/window_save_signals_test.cpp
    app/headless_process.cpp)
  target_include_directories(zukei_window_save_signal_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/app)
  target_compile_definitions(zukei_window_save_signal_tests PRIVATE
    ZUKEI_BINARY="$<TARGET_FILE:zukei_window_save_probe>")
  target_link_libraries(zukei_window_save_signal_tests
    PRIVATE zukei_screen zukei_test_support GTest::gtest_main)
  add_dependencies(zukei_window_save_signal_tests zukei_window_save_probe)
  gtest_discover_tests(zukei_window_save_signal_tests PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen")

  add_test(NAME window.key_bar_e2e
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window/e2e/key_bar.sh
            $<TARGET_FILE:zukei> $<TARGET_FILE:zukei_key_bar_places>
            $<TARGET_FILE:zukei_pointer_path> ${CMAKE_CURRENT_BINARY_DIR}/window_key_bar_e2e)
  set_tests_properties(window.key_bar_e2e PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
endif()

# The bar in the web page on a touch screen (Chromium with touch, Playwright), against
# headless pictures; like browser_page_matches_headless it needs make web first.
if(ZUKEI_TEST_NODE)
  set(key_bar_browser_command
      "${ZUKEI_TEST_NODE}" "${CMAKE_CURRENT_SOURCE_DIR}/web/key_bar_test.mjs")
else()
  set(key_bar_browser_command sh -c "echo 'node not found: run scripts/install-deps'; exit 1" --)
endif()
add_test(NAME browser_key_bar_matches_headless
  COMMAND ${key_bar_browser_command}
          --site "${ZUKEI_WEB_DIR}/site" --zukei "$<TARGET_FILE:zukei>"
          --places "$<TARGET_FILE:zukei_key_bar_places>"
          --pointer-path "$<TARGET_FILE:zukei_pointer_path>"
          --work "${CMAKE_CURRENT_BINARY_DIR}/browser-key-bar-test")
set_tests_properties(browser_key_bar_matches_headless PROPERTIES TIMEOUT 180 LABELS browser)
