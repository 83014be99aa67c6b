# zukei_bench_class_latency: teacher action -> follower picture at 40 followers on a broker
# of its own, beside the local key -> frame.
add_executable(zukei_bench_class_latency class/class_latency.cpp)
target_link_libraries(zukei_bench_class_latency PRIVATE zukei_class_link zukei_class_test_support)
