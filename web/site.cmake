# site/: exactly the files a web server or a USB stick needs, plain files only, made afresh
# on every build so nothing stale stays: page.js and class_page.js minified; the service worker, listing the
# files a served page loads, with a version taken from their contents; the precompressed
# copies a server may send instead of a file. zukei-web.zip holds the same files, and the
# same sources give the same zip.
set(zukei_site ${CMAKE_BINARY_DIR}/site)
set(zukei_site_zip ${CMAKE_BINARY_DIR}/zukei-web.zip)

# class-link.js: the page's class link with the broker's clients (pinned in
# class/package-lock.json, installed by `npm ci --prefix web/class`, which make web runs),
# bundled by Debian's esbuild into one plain file.
find_program(ZUKEI_ESBUILD esbuild NO_CMAKE_FIND_ROOT_PATH)
set(zukei_class_modules ${CMAKE_CURRENT_SOURCE_DIR}/class/node_modules/.package-lock.json)
if(NOT ZUKEI_ESBUILD OR NOT EXISTS ${zukei_class_modules})
  message(FATAL_ERROR "the page's class link needs esbuild (scripts/install-deps) and its "
                      "broker clients: npm ci --prefix web/class (make web runs it)")
endif()
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/class-link.js
  COMMAND ${ZUKEI_ESBUILD} ${CMAKE_CURRENT_SOURCE_DIR}/class/class_link.js --bundle
          --format=iife --target=es2020 --minify --log-level=warning
          --outfile=${CMAKE_CURRENT_BINARY_DIR}/class-link.js
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/class/class_link.js ${zukei_class_modules}
  COMMENT "Bundling the page's class link with the broker's clients")

set(zukei_site_sources
  ${CMAKE_CURRENT_SOURCE_DIR}/index.html
  ${CMAKE_CURRENT_SOURCE_DIR}/page.js
  ${CMAKE_CURRENT_SOURCE_DIR}/class_page.js
  ${CMAKE_CURRENT_SOURCE_DIR}/first_picture.js
  ${CMAKE_CURRENT_SOURCE_DIR}/shape_worker.js
  ${CMAKE_CURRENT_SOURCE_DIR}/style.css
  ${CMAKE_CURRENT_SOURCE_DIR}/manifest.webmanifest
  ${CMAKE_CURRENT_BINARY_DIR}/zukei.js
  ${CMAKE_CURRENT_BINARY_DIR}/zukei.wasm
  ${zukei_threads_module}.js
  ${zukei_threads_module}.wasm
  ${zukei_threads_module}.worker.js
  ${CMAKE_CURRENT_BINARY_DIR}/wasm-inline.js
  ${CMAKE_CURRENT_BINARY_DIR}/class-link.js
  ${zukei_icons})
set(zukei_worker_template ${CMAKE_CURRENT_SOURCE_DIR}/service_worker.js)
set(zukei_site_tools
  ${CMAKE_CURRENT_SOURCE_DIR}/minify_scripts.js
  ${CMAKE_CURRENT_SOURCE_DIR}/stamp_picture_version.js
  ${CMAKE_CURRENT_SOURCE_DIR}/write_service_worker.js
  ${CMAKE_CURRENT_SOURCE_DIR}/compress_site.js
  ${CMAKE_CURRENT_SOURCE_DIR}/zip_site.js
  ${CMAKE_CURRENT_SOURCE_DIR}/check_wasm_size.cmake)
set(zukei_node_tool ${CMAKE_COMMAND} -E env NODE_PATH=${ZUKEI_NODE_MODULES} ${ZUKEI_NODE})

add_custom_command(
  OUTPUT ${zukei_site}/service-worker.js ${zukei_site_zip}
  COMMAND ${CMAKE_COMMAND} -DWASM=${CMAKE_CURRENT_BINARY_DIR}/zukei.wasm
          -DLIMIT=${ZUKEI_WASM_LIMIT} -P ${CMAKE_CURRENT_SOURCE_DIR}/check_wasm_size.cmake
  COMMAND ${CMAKE_COMMAND} -DWASM=${zukei_threads_module}.wasm
          -DLIMIT=${ZUKEI_WASM_LIMIT} -P ${CMAKE_CURRENT_SOURCE_DIR}/check_wasm_size.cmake
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zukei_site} ${zukei_site_zip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zukei_site}
  COMMAND ${CMAKE_COMMAND} -E copy ${zukei_site_sources} ${zukei_site}
  COMMAND ${zukei_node_tool} ${CMAKE_CURRENT_SOURCE_DIR}/minify_scripts.js ${zukei_site}/page.js
          ${zukei_site}/class_page.js ${zukei_site}/first_picture.js ${zukei_site}/shape_worker.js
  COMMAND ${zukei_node_tool} ${CMAKE_CURRENT_SOURCE_DIR}/stamp_picture_version.js ${zukei_site}
          ${zukei_worker_template}
  COMMAND ${zukei_node_tool} ${CMAKE_CURRENT_SOURCE_DIR}/write_service_worker.js
          ${zukei_worker_template} ${zukei_site}
  COMMAND ${zukei_node_tool} ${CMAKE_CURRENT_SOURCE_DIR}/compress_site.js ${zukei_site}
  COMMAND ${zukei_node_tool} ${CMAKE_CURRENT_SOURCE_DIR}/zip_site.js ${zukei_site} ${zukei_site_zip}
  DEPENDS zukei_web zukei_web_threads ${zukei_site_sources} ${zukei_worker_template} ${zukei_site_tools}
  COMMENT "Putting the page's files in site/ and zukei-web.zip")

# The whole page: make web builds this target.
add_custom_target(zukei_page ALL DEPENDS ${zukei_site}/service-worker.js ${zukei_site_zip})
