# cmake -DWASM=zukei.wasm -DLIMIT=bytes -P check_wasm_size.cmake: stops the site's build when
# a module (zukei.wasm, zukei-threads.wasm) has reached its size budget, saying by how much
# and what makes room.
get_filename_component(name "${WASM}" NAME)
file(SIZE "${WASM}" size)
math(EXPR left "${LIMIT} - ${size}")
if(left LESS_EQUAL 0)
  math(EXPR over "1 - ${left}")
  message(FATAL_ERROR
    "${name} is ${size} bytes: it must stay under ${LIMIT} (${over} bytes too many). From "
    "500 KiB on, Lighthouse calls the module large JavaScript and fails the page for want of "
    "a source map (valid-source-maps, in tests/web/audit_test.mjs). Make room in "
    "web/CMakeLists.txt: compile more code that is off the key and start paths for size "
    "(zukei_for_size), or name more code that never sleeps in ASYNCIFY_REMOVE.")
endif()
message(STATUS "${name}: ${size} bytes, ${left} under its budget of ${LIMIT}")
