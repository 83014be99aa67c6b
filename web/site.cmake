# site/: exactly the files a web server or a USB stick needs, plain files only, made afresh
# on every build so nothing stale stays; the service worker, written last, lists them all
# and carries a version taken from their contents. zukei-web.zip holds the same files.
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
  ${CMAKE_CURRENT_SOURCE_DIR}/style.css
  ${CMAKE_CURRENT_SOURCE_DIR}/manifest.webmanifest
  ${CMAKE_CURRENT_BINARY_DIR}/zukei.js
  ${CMAKE_CURRENT_BINARY_DIR}/zukei.wasm
  ${CMAKE_CURRENT_BINARY_DIR}/wasm-inline.js
  ${CMAKE_CURRENT_BINARY_DIR}/class-link.js
  ${zukei_icons})
set(zukei_worker_template ${CMAKE_CURRENT_SOURCE_DIR}/service_worker.js)
set(zukei_worker_writer ${CMAKE_CURRENT_SOURCE_DIR}/write_service_worker.js)

set(zukei_site_names)
foreach(file IN LISTS zukei_site_sources)
  get_filename_component(name ${file} NAME)
  list(APPEND zukei_site_names ${name})
endforeach()
list(APPEND zukei_site_names service-worker.js)

add_custom_command(
  OUTPUT ${zukei_site}/service-worker.js ${zukei_site_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zukei_site} ${zukei_site_zip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zukei_site}
  COMMAND ${CMAKE_COMMAND} -E copy ${zukei_site_sources} ${zukei_site}
  COMMAND ${ZUKEI_NODE} ${zukei_worker_writer} ${zukei_worker_template} ${zukei_site}
  COMMAND ${CMAKE_COMMAND} -E chdir ${zukei_site}
          ${CMAKE_COMMAND} -E tar cf ${zukei_site_zip} --format=zip ${zukei_site_names}
  DEPENDS zukei_web ${zukei_site_sources} ${zukei_worker_template} ${zukei_worker_writer}
  COMMENT "Putting the page's files in site/ and zukei-web.zip")

# The whole page: make web builds this target.
add_custom_target(zukei_page ALL DEPENDS ${zukei_site}/service-worker.js ${zukei_site_zip})
