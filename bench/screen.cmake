# Composing a frame of the screen model, at the scales the consoles use.
add_executable(zukei_bench_compose compose_bench.cpp)
target_link_libraries(zukei_bench_compose PRIVATE zukei_screen benchmark::benchmark)
