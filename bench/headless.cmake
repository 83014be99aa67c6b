# The call log, key-script parsing and a whole headless run.
add_executable(zukei_bench_headless headless_bench.cpp)
target_link_libraries(zukei_bench_headless PRIVATE zukei_headless zukei_lesson benchmark::benchmark)
