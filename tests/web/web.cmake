# The browser tests: the web build (make web) in Chromium and in WebKit, compared with
# headless runs of the same keys.
set(ZUKEI_WEB_DIR "${PROJECT_SOURCE_DIR}/build-web" CACHE PATH
    "The web build that the browser test loads (make web builds it)")
find_program(ZUKEI_TEST_NODE node)
# node running a script of this folder. Not a skip when node is missing: the tests must run
# wherever the tests run, so say what is missing.
function(zukei_web_test_command out script)
  if(ZUKEI_TEST_NODE)
    set(${out} "${ZUKEI_TEST_NODE}" "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${script}" PARENT_SCOPE)
  else()
    set(${out} sh -c "echo 'node not found: run scripts/install-deps'; exit 1" -- PARENT_SCOPE)
  endif()
endfunction()

# A browser test per "name|script" row, each given the site, zukei, the pointer path tool and
# a work folder of its own, then the further arguments; labelled browser, and extra_label too
# where it is not empty.
function(zukei_add_web_tests rows extra_label)
  set(labels browser ${extra_label})
  foreach(row IN LISTS rows)
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 name)
    list(GET row 1 script)
    zukei_web_test_command(command ${script})
    add_test(NAME ${name}
      COMMAND ${command}
              --site "${ZUKEI_WEB_DIR}/site" --zukei "$<TARGET_FILE:zukei>"
              --pointer-path "$<TARGET_FILE:zukei_pointer_path>"
              --work "${CMAKE_CURRENT_BINARY_DIR}/${name}"
              ${ARGN})
    set_tests_properties(${name} PROPERTIES TIMEOUT 180 LABELS "${labels}")
  endforeach()
endfunction()

# The site's build stops, saying what to do, when a module reaches its size budget.
add_test(NAME web_wasm_size_budget
  COMMAND "${CMAKE_COMMAND}" "-DCHECK=${PROJECT_SOURCE_DIR}/web/check_wasm_size.cmake"
          "-DWORK=${CMAKE_CURRENT_BINARY_DIR}/web_wasm_size_budget"
          -P "${CMAKE_CURRENT_LIST_DIR}/wasm_budget_test.cmake")

set(page_tests "browser_page_matches_headless|browser_test.mjs"
               "browser_page_in_webkit|webkit_test.mjs"
               "browser_page_on_nginx|server_test.mjs"
               "browser_page_opens_boards|board_file_test.mjs"
               "browser_page_keeps_first_picture|first_picture_test.mjs")
zukei_add_web_tests("${page_tests}" "")
# The same pictures and app on a cross-origin-isolated page, which runs the threaded module.
zukei_add_web_tests("browser_page_isolated_matches_headless|browser_test.mjs" "" --isolated)

# Pupils' pages following a scripted teacher on a class broker of their own (loopback);
# across a 10 s cut of their link (a relay of the test's own); a class of 40: 10 pages and
# 30 native followers.
if(TARGET zukei-class)
  set(class_tests "browser_pages_follow_class_board|class_follow_test.mjs"
                  "browser_pages_follow_across_a_link_cut|class_link_cut_test.mjs"
                  "browser_pages_in_a_class_of_forty|class_crowd_test.mjs")
  zukei_add_web_tests("${class_tests}" class
    --zukei-class "$<TARGET_FILE:zukei-class>"
    --class-broker "${PROJECT_SOURCE_DIR}/scripts/class-broker"
    --places "$<TARGET_FILE:zukei_key_bar_places>")
  # The same class on cross-origin-isolated pages (the threaded module, the replays' frames).
  zukei_add_web_tests("browser_pages_follow_class_board_isolated|class_follow_test.mjs" class
    --zukei-class "$<TARGET_FILE:zukei-class>"
    --class-broker "${PROJECT_SOURCE_DIR}/scripts/class-broker"
    --places "$<TARGET_FILE:zukei_key_bar_places>" --isolated)
endif()
