# The car configuration menu's opening (key "2" to its first key wait) on a simulated machine
# with the simulated unit: machine time against the time its frames take on the line, where the
# rest goes, and the host time it costs.
add_executable(bench_confinst ${CMAKE_CURRENT_LIST_DIR}/confinst_bench.cpp)
target_link_libraries(bench_confinst PRIVATE configurator_en unit benchmark::benchmark)
target_compile_definitions(bench_confinst PRIVATE BGI_FILES_DIR="${PROJECT_SOURCE_DIR}/pc/bgi/files")
