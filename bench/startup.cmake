# The configurator's start-up to its first menu frame on a simulated machine with the simulated
# unit: machine time against the time its frames take on the line, and the host time it costs.
add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp)
target_link_libraries(bench_startup PRIVATE configurator_en unit benchmark::benchmark)
target_compile_definitions(bench_startup PRIVATE BGI_FILES_DIR="${PROJECT_SOURCE_DIR}/pc/bgi/files")
