# The app's icons for a home screen or shelf, drawn from packaging/zukei.svg at build time
# with rsvg-convert (Debian's librsvg2-bin). The maskable one fills its square with the
# lesson's black, so a launcher may cut any shape from it; the figure already lies inside
# the central circle that such a mask keeps. The home-screen icon of an iPad is opaque too:
# iPadOS draws transparent corners black anyway, and rounds them itself.
find_program(ZUKEI_RSVG_CONVERT rsvg-convert NO_CMAKE_FIND_ROOT_PATH)
if(NOT ZUKEI_RSVG_CONVERT)
  message(FATAL_ERROR "the web build draws its icons with rsvg-convert (Debian package librsvg2-bin)")
endif()

set(zukei_icon_source ${PROJECT_SOURCE_DIR}/packaging/zukei.svg)
set(zukei_icons)
# name, size in pixels, background ("none": transparent)
set(zukei_icon_table
  icon-192.png 192 none
  icon-512.png 512 none
  icon-maskable-512.png 512 black
  apple-touch-icon.png 180 black)
while(zukei_icon_table)
  list(POP_FRONT zukei_icon_table name size colour)
  set(background)
  if(NOT colour STREQUAL "none")
    set(background --background-color "${colour}")
  endif()
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${ZUKEI_RSVG_CONVERT} --width ${size} --height ${size} ${background}
            --output ${output} ${zukei_icon_source}
    DEPENDS ${zukei_icon_source}
    COMMENT "Drawing ${name}")
  list(APPEND zukei_icons ${output})
endwhile()
