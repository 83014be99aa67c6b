# The call log, key-script parsing and a whole headless run.
add_executable(zukei_bench_headless headless_bench.cpp)
target_link_libraries(zukei_bench_headless PRIVATE zukei_headless zukei_lesson benchmark::benchmark)
# A long pen trail against turning keys, and an arrow key after a trail: zukei_bench_pen_trail.
# Writing a PNG at scale 8 beside the former encoder: zukei_bench_png.
add_executable(zukei_bench_pen_trail pen_trail_bench.cpp)
target_link_libraries(zukei_bench_pen_trail PRIVATE zukei_headless zukei_lesson)
add_executable(zukei_bench_png png_bench.cpp stb_image_write_impl.cpp)
target_link_libraries(zukei_bench_png PRIVATE zukei_headless zukei_lesson)
set_source_files_properties(stb_image_write_impl.cpp PROPERTIES COMPILE_OPTIONS "-w")

# The memory of a long key script, run by make bench beside a one-token baseline.
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/zukei_bench_script_memory
  CONTENT "#!/bin/sh\nexec ${CMAKE_CURRENT_SOURCE_DIR}/script_memory.sh $<TARGET_FILE:zukei>\n"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                   WORLD_EXECUTE)

# Undo after a whole lesson's record beside one turning key, and the size of a record:
# zukei_bench_undo.
find_package(Threads REQUIRED)
add_executable(zukei_bench_undo undo_bench.cpp)
target_link_libraries(zukei_bench_undo PRIVATE zukei_record Threads::Threads)
