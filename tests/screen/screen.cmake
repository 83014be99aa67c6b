# Screen model tests, and the support that other areas' tests use to look at pictures:
# a PNG reader, the zukei-imgdiff compare tool and the zukei-screen-sample picture.
add_library(zukei_test_support STATIC
  support/colour_science.cpp
  support/image_compare.cpp
  support/png_reader.cpp
  support/stb_image_impl.cpp
)
target_include_directories(zukei_test_support PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/support")
target_link_libraries(zukei_test_support PUBLIC zukei_screen)
set_source_files_properties(support/stb_image_impl.cpp PROPERTIES COMPILE_OPTIONS "-w")

add_executable(zukei_imgdiff support/imgdiff_main.cpp)
target_link_libraries(zukei_imgdiff PRIVATE zukei_test_support)
set_target_properties(zukei_imgdiff PROPERTIES OUTPUT_NAME zukei-imgdiff)

add_executable(zukei_screen_sample support/screen_sample_main.cpp)
target_link_libraries(zukei_screen_sample PRIVATE zukei_test_support)
set_target_properties(zukei_screen_sample PROPERTIES OUTPUT_NAME zukei-screen-sample)

find_package(ZLIB REQUIRED)  # the text chunk tests pack their own damaged records
add_executable(zukei_screen_tests
  screen/screen_display_list_test.cpp
  screen/screen_drawing_console_test.cpp
  screen/screen_frame_test.cpp
  screen/screen_shape_mirror_test.cpp
  screen/screen_palette_test.cpp
  screen/screen_png_test.cpp
  screen/screen_png_text_test.cpp
  screen/screen_printable_text_test.cpp
  screen/screen_raster_test.cpp
  screen/screen_rect_test.cpp
  screen/screen_text_rows_test.cpp
  screen/screen_text_test.cpp
)
target_link_libraries(zukei_screen_tests PRIVATE zukei_screen zukei_test_support ZLIB::ZLIB
                                                 GTest::gtest_main)
# The font is cut down to this file's characters, and a test checks that none went missing;
# another checks the palette table of docs/screen.md against the palette.
list(GET ZUKEI_FONT_TEXT_FILES 0 lesson_texts_file)
target_compile_definitions(zukei_screen_tests PRIVATE
  ZUKEI_LESSON_TEXTS_FILE="${lesson_texts_file}"
  ZUKEI_SCREEN_DOC_FILE="${PROJECT_SOURCE_DIR}/docs/screen.md")
gtest_discover_tests(zukei_screen_tests)
