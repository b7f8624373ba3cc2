# The soak: ten minutes of machine time on the live parameter display with random faults of
# the simulated unit from one seed; the cycles run, the faults injected, the time-outs, the
# peak memory, and the tool quitting by itself at the end.
add_executable(bench_soak ${CMAKE_CURRENT_LIST_DIR}/soak_bench.cpp)
target_link_libraries(bench_soak PRIVATE configurator_en unit benchmark::benchmark)
target_compile_definitions(bench_soak PRIVATE BGI_FILES_DIR="${PROJECT_SOURCE_DIR}/pc/bgi/files")
