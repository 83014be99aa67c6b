# The call log, key-script parsing and a whole headless run.
add_executable(zukei_bench_headless headless_bench.cpp)
target_link_libraries(zukei_bench_headless PRIVATE zukei_headless zukei_lesson benchmark::benchmark)

# The memory of a long key script, run by make bench beside a one-token baseline.
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/zukei_bench_script_memory
  CONTENT "#!/bin/sh\nexec ${CMAKE_CURRENT_SOURCE_DIR}/script_memory.sh $<TARGET_FILE:zukei>\n"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                   WORLD_EXECUTE)
