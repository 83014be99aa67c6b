# zukei_screen: the screen model (graphics plane, text grid, palette, rasterizer), the
# embedded font, PNG output, the drawing console and the fatal-error text.
#
# The font is BIZ UDGothic Regular (fonts-morisawa-bizud-gothic), cut down with hb-subset
# (libharfbuzz-bin) to the characters of the lesson's texts, the key bar's labels and
# printable ASCII, and compiled into the library, so every console shows the same glyphs and
# no run depends on an installed font.

set(ZUKEI_FONT_FILE "/usr/share/fonts/truetype/bizud-gothic/BIZUDGothic-Regular.ttf"
    CACHE FILEPATH "The TrueType font the screen's glyphs are cut from")
if(NOT EXISTS "${ZUKEI_FONT_FILE}")
  message(FATAL_ERROR "Font ${ZUKEI_FONT_FILE} not found: install fonts-morisawa-bizud-gothic")
endif()
find_program(ZUKEI_HB_SUBSET hb-subset)
if(NOT ZUKEI_HB_SUBSET)
  message(FATAL_ERROR "hb-subset not found: install libharfbuzz-bin")
endif()
if(NOT EXISTS /usr/include/stb/stb_truetype.h OR NOT EXISTS /usr/include/stb/stb_image_write.h)
  message(FATAL_ERROR "stb headers not found: install libstb-dev")
endif()

set(ZUKEI_LESSON_TEXTS "${PROJECT_SOURCE_DIR}/lesson/texts.cpp")
# The key bar's labels, which every console draws in the same font.
set(ZUKEI_KEY_BAR_TEXTS "${CMAKE_CURRENT_SOURCE_DIR}/key_bar_table.cpp")
set(font_dir "${CMAKE_CURRENT_BINARY_DIR}/font")
set(font_ascii "${font_dir}/printable_ascii.txt")
set(font_subset "${font_dir}/lesson_font.ttf")
set(font_source "${font_dir}/font_data.cpp")

add_custom_command(
  OUTPUT "${font_ascii}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${font_dir}"
  COMMAND "${CMAKE_COMMAND}" "-DOUTPUT=${font_ascii}"
          -P "${CMAKE_CURRENT_SOURCE_DIR}/font_printable_ascii.cmake"
  DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/font_printable_ascii.cmake"
  COMMENT "Listing printable ASCII for the font subset"
  VERBATIM)

# Layout tables and hints are dropped: stb_truetype uses neither. The missing-glyph box
# keeps its outline, so a character missing from the subset shows as a box, not as nothing.
add_custom_command(
  OUTPUT "${font_subset}"
  COMMAND "${ZUKEI_HB_SUBSET}" "--font-file=${ZUKEI_FONT_FILE}"
          "--text-file=${ZUKEI_LESSON_TEXTS}" "--text-file=${ZUKEI_KEY_BAR_TEXTS}"
          "--text-file=${font_ascii}"
          --notdef-outline --no-hinting "--layout-features-=*" "--output-file=${font_subset}"
  DEPENDS "${ZUKEI_FONT_FILE}" "${ZUKEI_LESSON_TEXTS}" "${ZUKEI_KEY_BAR_TEXTS}" "${font_ascii}"
  COMMENT "Cutting the font down to the lesson's characters"
  VERBATIM)

add_custom_command(
  OUTPUT "${font_source}"
  COMMAND "${CMAKE_COMMAND}" "-DINPUT=${font_subset}" "-DOUTPUT=${font_source}"
          -P "${CMAKE_CURRENT_SOURCE_DIR}/font_embed.cmake"
  DEPENDS "${font_subset}" "${CMAKE_CURRENT_SOURCE_DIR}/font_embed.cmake"
  COMMENT "Embedding the font subset"
  VERBATIM)

add_library(zukei_screen STATIC
  display_list.cpp
  drawing_console.cpp
  fatal_error.cpp
  font.cpp
  palette.cpp
  png_writer.cpp
  primitive.cpp
  raster.cpp
  screen.cpp
  stb_image_write_impl.cpp
  stb_truetype_impl.cpp
  text_encoding.cpp
  text_grid.cpp
  typed_keys.cpp  # shared by the consoles that take typed characters
  "${font_source}"
)
target_include_directories(zukei_screen PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
# The stb implementations are third-party code; keep our warnings for our own files.
set_source_files_properties(stb_image_write_impl.cpp stb_truetype_impl.cpp
  PROPERTIES COMPILE_OPTIONS "-w")
