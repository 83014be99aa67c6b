# The lesson is kept apart from pixels and platforms by the build itself: a lesson source
# that includes a screen, input or SDL header does not compile. Each probe below is one
# small source compiled exactly as the lesson's own sources are (its include directories and
# the targets it links); the tests build them and expect the header not to be found. The
# control probe, which includes only what the lesson may, must build.
set(isolation_probes
  console_only   # control: the interface and a lesson header
  screen_header  # screen.h
  input_header   # input_queue.h
  sdl_header     # SDL.h
)
set(isolation_missing_screen_header "screen\\.h")
set(isolation_missing_input_header "input_queue\\.h")
set(isolation_missing_sdl_header "SDL\\.h")

foreach(probe IN LISTS isolation_probes)
  set(target zukei_isolation_${probe})
  add_library(${target} OBJECT EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/lesson_${probe}.cpp)
  target_include_directories(${target} PRIVATE
    $<TARGET_PROPERTY:zukei_lesson,INCLUDE_DIRECTORIES>)
  target_link_libraries(${target} PRIVATE $<TARGET_PROPERTY:zukei_lesson,LINK_LIBRARIES>)
  add_test(NAME lesson_isolation.${probe}
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${target})
  set_tests_properties(lesson_isolation.${probe} PROPERTIES RESOURCE_LOCK lesson_isolation)
  if(DEFINED isolation_missing_${probe})
    # Passes only on the compiler's own "not found" for that header, so a probe that fails
    # for any other reason fails the test.
    set_tests_properties(lesson_isolation.${probe} PROPERTIES
      PASS_REGULAR_EXPRESSION "${isolation_missing_${probe}}: No such file or directory")
  endif()
endforeach()
