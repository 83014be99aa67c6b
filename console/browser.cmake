# zukei_browser: the browser console, on the screen model and a page it is given. Only the
# web build includes this file; the console's own tests build its source natively.
add_library(zukei_browser STATIC browser_console.cpp)
target_include_directories(zukei_browser PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(zukei_browser PUBLIC zukei_screen zukei_key_bar)

# The page itself: index.html, zukei.js and zukei.wasm at the top of the build directory.
add_subdirectory(${PROJECT_SOURCE_DIR}/web ${CMAKE_BINARY_DIR}/web)

# The screen model includes <stb/...> from Debian's libstb-dev, in /usr/include, which the
# web build must not search (its C library headers would shadow emscripten's). A directory
# holding only a link to the stb headers stands in for it.
set(zukei_stb_include "${CMAKE_BINARY_DIR}/stb-include")
file(MAKE_DIRECTORY "${zukei_stb_include}")
file(CREATE_LINK /usr/include/stb "${zukei_stb_include}/stb" SYMBOLIC)
target_include_directories(zukei_screen PRIVATE "${zukei_stb_include}")
