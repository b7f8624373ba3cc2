# Drawing speed of the BGI adapter.
add_executable(bench_bgi ${CMAKE_CURRENT_LIST_DIR}/bgi_bench.cpp)
target_link_libraries(bench_bgi PRIVATE pc benchmark::benchmark)
target_compile_definitions(bench_bgi PRIVATE BGI_FILES_DIR="${PROJECT_SOURCE_DIR}/pc/bgi/files")
