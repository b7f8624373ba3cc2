# How much faster than real time a simulated machine runs the serial driver's search for an
# absent unit (four sweeps of both ports, about 32 s of machine time).
add_executable(bench_port_search ${CMAKE_CURRENT_LIST_DIR}/port_search_bench.cpp)
target_link_libraries(bench_port_search PRIVATE seriale pc benchmark::benchmark)
